# LINK_STATICALLY: the install program is linked as a static position-independent executable, its C,
# C++, PNG and zlib libraries inside it. A distribution file is that program, so it runs on any
# x86-64 Linux whatever libraries that machine has, and only the library code it uses is loaded:
# about 2 MB less resident memory than the shared libraries' mapped pages. Sanitizer runtimes cannot
# be linked statically, so a build with them links dynamically.
if(BUILD_FUZZERS OR CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  set(LINK_STATICALLY OFF)
else()
  set(LINK_STATICALLY ON)
endif()

# link_statically(TARGET): TARGET, an executable, links statically when LINK_STATICALLY is on.
function(link_statically target)
  if(LINK_STATICALLY)
    target_link_options(${target} PRIVATE -static-pie)
  endif()
endfunction()
