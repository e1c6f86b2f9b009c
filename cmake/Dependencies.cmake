# Every library comes from a Debian package (scripts/install-deps installs them).
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(glm REQUIRED)
find_package(Protobuf REQUIRED)
find_package(Snappy REQUIRED)
find_package(ZLIB REQUIRED)

find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
find_package(pugixml REQUIRED)
find_package(CLI11 REQUIRED)
find_package(GTest REQUIRED)
if(CHESS_BENCH)
  find_package(benchmark REQUIRED)
endif()
# Lua's C++ build: a Lua error unwinds C++ frames, so destructors run inside bound functions.
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.4-c++)
# Debian's native Lua modules, linked statically and preloaded into every VM. The layers check
# links their shared builds: the static archives are not position-independent.
if(CHESS_SHARED)
  set(chess_lua_module_suffix .so)
else()
  set(chess_lua_module_suffix .a)
endif()
foreach(mod lpeg cjson socket mime)
  find_library(LUA_${mod}_LIB NAMES liblua5.4-${mod}${chess_lua_module_suffix} REQUIRED)
  list(APPEND LUA_NATIVE_MODULES ${LUA_${mod}_LIB})
endforeach()
add_library(chess_lua_modules INTERFACE)
target_link_libraries(chess_lua_modules INTERFACE ${LUA_NATIVE_MODULES} PkgConfig::LUA)
# libzip through pkg-config: its CMake package insists on the optional zip tools.
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)

# Header-only libraries.
find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)
add_library(chess_asio INTERFACE)
target_include_directories(chess_asio SYSTEM INTERFACE ${ASIO_INCLUDE_DIR})
target_compile_definitions(chess_asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED)
target_link_libraries(chess_asio INTERFACE Threads::Threads)

find_path(TWEENY_INCLUDE_DIR tweeny/tweeny.h REQUIRED)
add_library(chess_tweeny INTERFACE)
target_include_directories(chess_tweeny SYSTEM INTERFACE ${TWEENY_INCLUDE_DIR})

# Debian builds cpp-httplib as a shared library; its pkg-config flags (OpenSSL, zlib, brotli
# support) must match the ones it was built with.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
add_library(chess_httplib INTERFACE)
target_link_libraries(chess_httplib INTERFACE PkgConfig::HTTPLIB Threads::Threads)
