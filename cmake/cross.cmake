# A build for another Debian architecture on this machine (make deb ARCH=arm64,
# make test ARCH=arm64): Debian's cross compiler for it, its libraries from
# dpkg's multiarch folders (installed beside the build machine's by
# scripts/deps.sh --arch), and its programs run under qemu-user for the
# tests. The generators that run at build time come from the native build
# (OBROBKA_NATIVE_BUILD).
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/cross.cmake -DOBROBKA_ARCH=arm64 -DOBROBKA_NATIVE_BUILD=build ...
set(OBROBKA_ARCH "" CACHE STRING "The Debian architecture to build for (dpkg's name, such as arm64)")
if(NOT OBROBKA_ARCH)
  message(FATAL_ERROR "cmake/cross.cmake: name the architecture to build for: -DOBROBKA_ARCH=arm64")
endif()
# The compiler's checks configure projects of their own: they read this
# file again, with the architecture.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES OBROBKA_ARCH)

# dpkg's names for it: the GNU triplet the cross compiler is named by, its
# processor, and its multiarch folder.
foreach(name GNU_TYPE GNU_CPU MULTIARCH)
  execute_process(COMMAND dpkg-architecture -a${OBROBKA_ARCH} -qDEB_HOST_${name} OUTPUT_VARIABLE deb_${name}
                  RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT status EQUAL 0 OR NOT deb_${name})
    message(FATAL_ERROR "cmake/cross.cmake: dpkg-architecture knows no architecture '${OBROBKA_ARCH}'")
  endif()
endforeach()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${deb_GNU_CPU})
set(CMAKE_LIBRARY_ARCHITECTURE ${deb_MULTIARCH})
set(CMAKE_C_COMPILER ${deb_GNU_TYPE}-gcc)
set(CMAKE_CXX_COMPILER ${deb_GNU_TYPE}-g++)
# pkg-config reads the target's .pc files only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${deb_MULTIARCH}/pkgconfig:/usr/share/pkgconfig)
# The tests run the target's programs under qemu-user.
find_program(OBROBKA_EMULATOR qemu-${deb_GNU_CPU})
if(OBROBKA_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${OBROBKA_EMULATOR})
endif()
