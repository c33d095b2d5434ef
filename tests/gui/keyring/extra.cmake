# The clearing button against a real Secret Service: run by the credential-store script, which starts a private
# gnome-keyring on a private session bus (the window runs without a display).
add_test(NAME keyring.ClearKeychainWindow
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../../services/keyring/run_keyring_tests.sh $<TARGET_FILE:${target}>)
set_tests_properties(keyring.ClearKeychainWindow PROPERTIES TIMEOUT 300 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
