# Cross-compiling for 64-bit ARM Linux with Debian's cross compiler (crossbuild-essential-arm64) and
# the arm64 builds of the libraries from the multiarch archive (dpkg --add-architecture arm64).
# Programs built here run on this machine through qemu-aarch64, which CTest puts in front of them.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(PLAYBOX_TRIPLE aarch64-linux-gnu)

set(CMAKE_C_COMPILER ${PLAYBOX_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${PLAYBOX_TRIPLE}-g++)

# Headers and libraries from the target's multiarch folders only; programs (pkg-config, python3)
# from this machine.
set(CMAKE_LIBRARY_ARCHITECTURE ${PLAYBOX_TRIPLE})
set(CMAKE_FIND_ROOT_PATH /usr/${PLAYBOX_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu)

set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${PLAYBOX_TRIPLE}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# libc6:arm64 puts the loader where the programs name it (/lib/ld-linux-aarch64.so.1), so the
# emulator needs no prefix, and no binfmt registration is assumed: CTest calls it by name.
find_program(PLAYBOX_QEMU qemu-aarch64)
if(PLAYBOX_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PLAYBOX_QEMU})
endif()
