# Project-wide compile flags, applied per target so third-party code is untouched.
# No -Wnull-dereference: GCC checks it only when optimising, where it reports
# every looked-up pointer a test uses after asserting it; clang-tidy's analyser
# follows null pointers properly.
function(roadguard_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-align -Woverloaded-virtual
                                           -Wimplicit-fallthrough)
  # GCC 12 takes its own "literal" + std::string for an overlapping copy when
  # optimising (a known false report of that version).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(ROADGUARD_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(ROADGUARD_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
  # Objects from the ordinary heap, one allocation each, so the sanitizer checks each.
  add_compile_definitions(ROADGUARD_PLAIN_OBJECT_MEMORY)
endif()
