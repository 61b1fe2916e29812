# Linux on 64-bit ARM with Debian's cross compiler. The libraries are Debian's
# arm64 packages of the same names (multiarch, tools/install-deps.sh), so the
# target's loader and libraries lie where qemu-aarch64 finds them: tests run
# under it without a sysroot of their own.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config of the arm64 packages")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)
