# The credential-store tests need a private session bus and gnome-keyring: one CTest test runs every phase.
add_test(NAME keyring.SecretService
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_keyring_tests.sh $<TARGET_FILE:${target}>)
set_tests_properties(keyring.SecretService PROPERTIES TIMEOUT 300)
