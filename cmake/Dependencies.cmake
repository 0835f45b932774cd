# Every external library the runtime links comes from a Debian package installed by scripts/install-deps.
# Add a find_package here and the library to MX_EXTERNAL_LIBS when a subsystem needs one.
set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PkgConfig REQUIRED)
# Regular expressions of script RegExp objects (8-bit code units).
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)

# Rigid-body physics of rooms with a physics world.
find_package(box2d REQUIRED)
# JSON parsing (json_decode and the secure map load).
pkg_check_modules(JSONC REQUIRED IMPORTED_TARGET json-c)
# Zip archives (zip_unzip and the expansion of game packages).
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
# Unicode normalisation of file names found by file_find_first.
pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)

# HTTP requests of scripts and downloads (the host's HTTP bridge on libcurl's multi interface).
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)

# Image decoding and encoding (PNG, JPEG, GIF); FreeType rasterises the built-in debug font at build time.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(GIF REQUIRED)
find_package(Freetype REQUIRED)

# OpenGL and EGL through libepoxy (every GL and EGL entry point; EGL makes the headless context), SDL2 for
# the window.
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)

# Ogg Vorbis decoding: the integer decoder (header tremor/ivorbisfile.h) over libogg. The reference encoder
# (vorbisenc) serves only the fixture generator in tools/, never a program that links the decoder: both
# libraries export the same vorbis_* names.
pkg_check_modules(TREMOR REQUIRED IMPORTED_TARGET vorbisidec)
pkg_check_modules(OGG REQUIRED IMPORTED_TARGET ogg)
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
# MP3 decoding for the legacy music player.
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)

set(MX_EXTERNAL_LIBS Threads::Threads ZLIB::ZLIB PkgConfig::PCRE2 PkgConfig::JSONC PkgConfig::LIBZIP
    PkgConfig::UTF8PROC box2d::box2d PNG::PNG JPEG::JPEG GIF::GIF PkgConfig::EPOXY PkgConfig::SDL2
    PkgConfig::TREMOR PkgConfig::OGG Freetype::Freetype PkgConfig::CURL PkgConfig::MPG123)
