# The Linux programs are built hardened, as Debian builds its packages. The
# presets and the old root's build both turn this on (QELINFO_HARDENED), so
# that every Linux program gets the same flags.
set(flags -fstack-protector-strong -fstack-clash-protection -D_FORTIFY_SOURCE=2 -Wformat
          -Werror=format-security)
# Control-flow protection has a flag of its own on each architecture.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
  list(APPEND flags -fcf-protection)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  list(APPEND flags -mbranch-protection=standard)
endif()
# The C++ sources only: the bench's C floor stays a bare process.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${flags}>")
add_link_options(-Wl,-z,relro,-z,now)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
