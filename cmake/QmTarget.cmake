# Common settings of every target of the project.

find_program(QM_CCACHE ccache)
if(QM_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${QM_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${QM_CCACHE})
endif()

set(QM_SANITIZE_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
set(QM_SANITIZE_THREAD_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
if(QM_SANITIZE AND QM_SANITIZE_THREAD)
  message(FATAL_ERROR "QM_SANITIZE and QM_SANITIZE_THREAD exclude each other")
endif()

# qm_configure_target(<target>): warnings, visibility and sanitizers.
function(qm_configure_target target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra
    -ffp-contract=off
    # Calls between a library's own exported functions bind within it and
    # may be inlined (nobody interposes them: the triangulator's mesh and
    # the sibling library's evaluation call their exported methods all the
    # time); with contraction off, inlining changes no result.
    -fno-semantic-interposition
    $<$<COMPILE_LANGUAGE:CXX>:-fvisibility-inlines-hidden>)
  if(QM_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # The catalogue checks run over every row at compile time.
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fconstexpr-steps=50000000>)
  endif()
  set_target_properties(${target} PROPERTIES
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  if(QM_SANITIZE)
    target_compile_options(${target} PRIVATE ${QM_SANITIZE_FLAGS})
    target_link_options(${target} PRIVATE ${QM_SANITIZE_FLAGS})
  endif()
  if(QM_SANITIZE_THREAD)
    target_compile_options(${target} PRIVATE ${QM_SANITIZE_THREAD_FLAGS})
    target_link_options(${target} PRIVATE ${QM_SANITIZE_THREAD_FLAGS})
  endif()
  if(QM_BUILD_FUZZ)
    # Coverage for the fuzzer in every library; the fuzz programs add the
    # fuzzer's own main. Every sanitizer finding, undefined behaviour too,
    # ends the run, so that the fuzzer keeps the input.
    set(fuzz_flags -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    target_compile_options(${target} PRIVATE ${fuzz_flags})
    target_link_options(${target} PRIVATE ${fuzz_flags})
  endif()
endfunction()

# qm_glob_sources(<out-var> <dir>...): the .cpp files below the given
# directories. New files are picked up at the next build.
function(qm_glob_sources out)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND result ${found})
  endforeach()
  list(SORT result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()
