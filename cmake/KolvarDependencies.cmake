# Every third-party library comes from Debian's packages (scripts/setup installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(CURL REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS locale)
find_package(ICU REQUIRED COMPONENTS uc i18n)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
find_program(KOLVAR_MSGFMT msgfmt REQUIRED)
find_program(KOLVAR_XGETTEXT xgettext)

# Standalone Asio is header-only.
find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)
add_library(kolvar_asio INTERFACE)
target_include_directories(kolvar_asio SYSTEM INTERFACE ${ASIO_INCLUDE_DIR})
target_compile_definitions(kolvar_asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED)
target_link_libraries(kolvar_asio INTERFACE Threads::Threads)
# GCC's ThreadSanitizer warns that Asio's standalone memory fences are not instrumented; Asio
# uses them only beside the atomics it instruments.
target_compile_options(kolvar_asio INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-tsan>)

# cpp-httplib (the local server's HTTP side and HTTP tests only). Debian builds it as a shared
# library whose header needs the package's own compile definitions (TLS, zlib).
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
add_library(kolvar_httplib INTERFACE)
target_link_libraries(kolvar_httplib INTERFACE PkgConfig::HTTPLIB Threads::Threads)

# DejaVu fonts are copied into the build's resources at build time.
find_file(KOLVAR_FONT_REGULAR DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED)
find_file(KOLVAR_FONT_BOLD DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED)

if(NOT KOLVAR_FUZZ)
  find_package(GTest REQUIRED)
  if(NOT KOLVAR_THREAD_TESTS_ONLY)
    find_package(benchmark REQUIRED)
    find_package(msgpack-cxx QUIET)
    if(NOT msgpack-cxx_FOUND)
      find_path(MSGPACK_INCLUDE_DIR msgpack.hpp REQUIRED)
    endif()
  endif()
endif()
