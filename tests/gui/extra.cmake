# The window tests start the program itself once (without a display) and write screenshots into the build folder.
add_dependencies(${target} brimlet-client)
target_compile_definitions(${target} PRIVATE
  BRIMLET_CLIENT_BINARY="$<TARGET_FILE:brimlet-client>" BRIMLET_BUILD_DIR="${CMAKE_BINARY_DIR}")
gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ${BRIMLET_TEST_PROPERTIES})
