# The window against a real Secret Service: run by the credential-store script, which starts a private
# gnome-keyring on a private session bus for each phase (the window runs without a display).
add_test(NAME keyring.Window
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../../services/keyring/run_keyring_tests.sh $<TARGET_FILE:${target}>)
set_tests_properties(keyring.Window PROPERTIES ${BRIMLET_TEST_PROPERTIES})
