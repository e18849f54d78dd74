# fxdesk_set_warnings(<target>): the project's warning set on one target.
function(fxdesk_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wconversion
                                           -Wno-sign-conversion -Wnon-virtual-dtor)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ 12 reports std::variant members as "maybe uninitialized" after inlining (a known
    # false positive of that release); the sanitizer build checks the real thing.
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
  if(FXDESK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
