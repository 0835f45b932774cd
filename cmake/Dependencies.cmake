# Every external library the runtime links comes from a Debian package installed by scripts/install-deps.
# Add a find_package here and the library to MX_EXTERNAL_LIBS when a subsystem needs one.
set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PkgConfig REQUIRED)
# Regular expressions of script RegExp objects (8-bit code units).
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)

set(MX_EXTERNAL_LIBS Threads::Threads ZLIB::ZLIB PkgConfig::PCRE2)
