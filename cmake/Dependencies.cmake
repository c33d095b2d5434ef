# Every library of the core, gathered behind one interface target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(Boost 1.81.0 REQUIRED CONFIG COMPONENTS url)
find_package(SQLiteCpp REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(yaml-cpp REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n data)
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0)
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)

add_library(brimlet_deps INTERFACE)
add_library(brimlet::deps ALIAS brimlet_deps)
# libcurl's, libsecret's and OpenSSL's headers only: each is loaded when first used (see
# http_client/curl_library.hpp, services/secret_library.hpp and util/openssl_library.cpp). GLib itself is linked;
# the toolkit loads it anyway.
target_include_directories(brimlet_deps INTERFACE $<TARGET_PROPERTY:CURL::libcurl,INTERFACE_INCLUDE_DIRECTORIES>
  $<TARGET_PROPERTY:PkgConfig::LIBSECRET,INTERFACE_INCLUDE_DIRECTORIES> ${OPENSSL_INCLUDE_DIR})
target_link_libraries(brimlet_deps INTERFACE
  Threads::Threads ${CMAKE_DL_LIBS}
  Boost::headers Boost::url SQLiteCpp nlohmann_json::nlohmann_json yaml-cpp
  fmt::fmt spdlog::spdlog ICU::uc ICU::i18n ICU::data PkgConfig::GLIB)
target_compile_definitions(brimlet_deps INTERFACE SPDLOG_FMT_EXTERNAL BOOST_ASIO_NO_DEPRECATED)
