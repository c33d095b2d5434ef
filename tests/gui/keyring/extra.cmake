# The window against a real Secret Service needs a private session bus and gnome-keyring: one CTest test runs
# every phase.
add_test(NAME keyring.Window
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_keyring_window_tests.sh $<TARGET_FILE:${target}>)
set_tests_properties(keyring.Window PROPERTIES TIMEOUT 300 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
