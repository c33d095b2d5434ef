# Compiles a target's .cpp files a few at a time in one unit, each unit taking files of one folder only: files of a
# folder share most of their headers and templates, which are then parsed and instantiated once per unit rather
# than once per file, and the precompiled header is loaded once per unit. Grouping by folder keeps a new file from
# reshuffling the units of other folders.
# Some files stay alone: the *_library.cpp files, which build a library's compiled part from its implementation
# headers, and the coroutines, whose frames hold file-local types: inside a unit GCC takes the file for a header
# and warns that such a frame uses the anonymous namespace.
function(brimlet_unity_groups target batch_size)
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    string(FIND "${source}" "${CMAKE_SOURCE_DIR}/src/" at)
    if(NOT at EQUAL 0 OR NOT source MATCHES "\\.cpp$" OR source MATCHES "_library\\.cpp$")
      continue()
    endif()
    file(STRINGS ${source} coroutine REGEX "co_(await|return|yield)" LIMIT_COUNT 1)
    if(coroutine)
      continue()
    endif()
    get_filename_component(folder ${source} DIRECTORY)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${folder})
    string(MAKE_C_IDENTIFIER "${folder}" key)
    if(NOT DEFINED count_${key})
      set(count_${key} 0)
    endif()
    math(EXPR unit "${count_${key}} / ${batch_size}")
    math(EXPR count_${key} "${count_${key}} + 1")
    set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${key}_${unit})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
