# Every external library the runtime links comes from a Debian package installed by scripts/install-deps.
# Add a find_package here and the library to MX_EXTERNAL_LIBS when a subsystem needs one.
set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)

set(MX_EXTERNAL_LIBS Threads::Threads ZLIB::ZLIB)
