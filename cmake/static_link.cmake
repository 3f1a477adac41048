# LINK_STATICALLY: the install program is linked as a static position-independent executable, its C,
# C++, PNG and zlib libraries inside it. A distribution file is that program, so it runs on any
# x86-64 Linux whatever libraries that machine has, and only the library code it uses is loaded:
# about 2 MB less resident memory than the shared libraries' mapped pages. Sanitizer runtimes cannot
# be linked statically, so a build with them links dynamically, as does a machine that lacks the
# static libraries (Debian's libc6-dev, libstdc++-dev, libpng-dev and zlib1g-dev have them).
include(CheckCXXSourceCompiles)

set(LINK_STATICALLY OFF)
if(NOT BUILD_FUZZERS AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  # Cached under names of their own: PNG_LIBRARY and ZLIB_LIBRARY name the shared libraries.
  find_library(PNG_ARCHIVE libpng.a)
  find_library(ZLIB_ARCHIVE libz.a)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
  check_cxx_source_compiles("#include <string>
    int main(int argc, char**) { return static_cast<int>(std::to_string(argc).size()); }" STATIC_PIE_LINKS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(STATIC_PIE_LINKS AND PNG_ARCHIVE AND ZLIB_ARCHIVE)
    set(LINK_STATICALLY ON)
  else()
    message(STATUS "No static C, C++, PNG or zlib library: the install program is linked dynamically")
  endif()
endif()

# link_statically(TARGET): TARGET, an executable, links statically when LINK_STATICALLY is on.
function(link_statically target)
  if(LINK_STATICALLY)
    target_link_options(${target} PRIVATE -static-pie)
  endif()
endfunction()
