# Batches of a library's sources compiled as one file each (SKYGUARD_UNITY_BUILD): the headers
# that every file includes are read once a batch instead of once a file.
#
# Files of one batch share one translation unit, so what each keeps to itself (its anonymous
# namespace, its statics) must not meet a name of the same spelling from another file of the
# batch: a clash fails the build, and a same-named overload could quietly be called in place of
# the file's own. So the names each file defines at the top level (in this code, the contents of
# its anonymous namespace and its statics, which start at the line's first column) are read
# here, and two files that define one name never share a batch. A file that defines a macro at
# the top level is compiled alone (it would reach the files after it); files that bring in a
# namespace with `using namespace` share batches only with files that bring in the same.
#
# skyguard_unity_batches(TARGET SOURCES...)
set(SKYGUARD_UNITY_BATCH_SIZE 12 CACHE STRING "Most sources of a library compiled as one file")

function(skyguard_unity_batches target)
  set(pools "")
  foreach(source IN LISTS ARGN)
    file(STRINGS "${source}" lines REGEX "^[A-Za-z#]")
    set(names "")
    set(usings "")
    set(alone OFF)
    foreach(line IN LISTS lines)
      if(line MATCHES "^#(define|undef)")
        set(alone ON)
      elseif(line MATCHES "^using namespace ([A-Za-z0-9_:]+)")
        list(APPEND usings "${CMAKE_MATCH_1}")
      elseif(line MATCHES "^(namespace|template|return|extern \"C\"|static_assert|#)")
        # Not a definition of a name.
      elseif(line MATCHES "^(struct|class|union|enum class|enum) +([A-Za-z_][A-Za-z0-9_]*)")
        list(APPEND names "${CMAKE_MATCH_2}")
      elseif(line MATCHES "^using +([A-Za-z_][A-Za-z0-9_]*) *=")
        list(APPEND names "${CMAKE_MATCH_1}")
      else()
        # A function or a variable: the declarator's name is the last word before its
        # parameters, its initialiser or its end. `Class::Member` is the class's, not the file's.
        string(REGEX REPLACE "[({=;\\[].*$" "" head "${line}")
        string(STRIP "${head}" head)
        if(head MATCHES "([A-Za-z_][A-Za-z0-9_:~]*)$")
          set(name "${CMAKE_MATCH_1}")
          if(NOT name MATCHES "::")
            list(APPEND names "${name}")
          endif()
        endif()
      endif()
    endforeach()
    if(alone)
      continue()
    endif()
    list(SORT usings)
    string(MAKE_C_IDENTIFIER "pool_${usings}" pool)
    if(NOT pool IN_LIST pools)
      list(APPEND pools "${pool}")
      set(${pool}_batches 0)
    endif()
    # The first batch of the pool with room and none of this file's names, or a new one.
    set(placed OFF)
    math(EXPR last "${${pool}_batches} - 1")
    if(last GREATER_EQUAL 0)
      foreach(b RANGE ${last})
        list(LENGTH ${pool}_${b}_files count)
        if(count GREATER_EQUAL SKYGUARD_UNITY_BATCH_SIZE)
          continue()
        endif()
        set(clash OFF)
        foreach(name IN LISTS names)
          if(name IN_LIST ${pool}_${b}_names)
            set(clash ON)
            break()
          endif()
        endforeach()
        if(NOT clash)
          set(placed ${b})
          break()
        endif()
      endforeach()
    endif()
    if(placed STREQUAL "OFF")
      set(placed ${${pool}_batches})
      math(EXPR ${pool}_batches "${placed} + 1")
      set(${pool}_${placed}_files "")
      set(${pool}_${placed}_names "")
    endif()
    list(APPEND ${pool}_${placed}_files "${source}")
    list(APPEND ${pool}_${placed}_names ${names})
    set_source_files_properties("${source}" PROPERTIES UNITY_GROUP "${pool}_${placed}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
