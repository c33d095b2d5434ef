# Every library of the core, gathered behind one interface target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
# Boost.URL, SQLite and libyaml are linked from their static archives: each shared library costs every start its
# loading and symbol binding, and libyaml (OpenAPI imports) is not used at start at all.
set(Boost_USE_STATIC_LIBS ON)
find_package(Boost 1.81.0 REQUIRED CONFIG COMPONENTS url)
find_library(BRIMLET_SQLITE3_ARCHIVE NAMES libsqlite3.a REQUIRED)
set(SQLite3_LIBRARY ${BRIMLET_SQLITE3_ARCHIVE} CACHE FILEPATH "SQLite, linked into the program" FORCE)
find_package(SQLiteCpp REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_path(BRIMLET_YAML_INCLUDE_DIR NAMES yaml.h REQUIRED)
find_library(BRIMLET_YAML_ARCHIVE NAMES libyaml.a REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n data)
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0)
# Build time only: cuts the icon font down to the glyphs in use.
pkg_check_modules(HARFBUZZ_SUBSET REQUIRED IMPORTED_TARGET harfbuzz-subset)
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)

add_library(brimlet_deps INTERFACE)
add_library(brimlet::deps ALIAS brimlet_deps)
# libcurl's, libsecret's and OpenSSL's headers only: each is loaded when first used (see
# http_client/curl_library.hpp, services/secret_library.hpp and util/openssl_library.cpp). GLib itself is linked;
# the toolkit loads it anyway.
target_include_directories(brimlet_deps INTERFACE $<TARGET_PROPERTY:CURL::libcurl,INTERFACE_INCLUDE_DIRECTORIES>
  $<TARGET_PROPERTY:PkgConfig::LIBSECRET,INTERFACE_INCLUDE_DIRECTORIES> ${OPENSSL_INCLUDE_DIR}
  ${BRIMLET_YAML_INCLUDE_DIR})
target_link_libraries(brimlet_deps INTERFACE
  Threads::Threads ${CMAKE_DL_LIBS}
  Boost::headers Boost::url SQLiteCpp nlohmann_json::nlohmann_json ${BRIMLET_YAML_ARCHIVE}
  ICU::uc ICU::i18n ICU::data PkgConfig::GLIB)
# fmt and spdlog: their headers here, their compiled part built once into the core (util/log_library.cpp), so
# that no shared library of theirs is loaded at start.
target_include_directories(brimlet_deps INTERFACE $<TARGET_PROPERTY:fmt::fmt,INTERFACE_INCLUDE_DIRECTORIES>
  $<TARGET_PROPERTY:spdlog::spdlog,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(brimlet_deps INTERFACE SPDLOG_COMPILED_LIB SPDLOG_FMT_EXTERNAL BOOST_ASIO_NO_DEPRECATED)
