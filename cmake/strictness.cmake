# The warnings and Qt's strictness every target of the project is built with, in one place: the
# interface target tavix_strict, which tavix_link_strictness_everywhere() (called at the end of
# the top CMakeLists.txt) links to every library and program, so that no target can miss it.
add_library(tavix_strict INTERFACE)
target_compile_options(tavix_strict INTERFACE -Wall -Wextra -Wshadow)
if(TAVIX_WERROR)
  target_compile_options(tavix_strict INTERFACE -Werror)
endif()
# Every text from a literal or bytes says how it is read (QStringLiteral, fromUtf8, fromLatin1):
# the program, its libraries and its tools. The tests and benchmarks, which build their
# expectations from plain literals by the hundred, are left to the implicit UTF-8 of Qt 6.
target_compile_definitions(tavix_strict INTERFACE
  $<$<NOT:$<BOOL:$<TARGET_PROPERTY:TAVIX_PLAIN_LITERALS>>>:QT_NO_CAST_FROM_ASCII>
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_FOREACH
)
# A connection without a context object (one that outlives its receiver) refused; Qt reads
# the macro from 6.7 on.
if(Qt6_VERSION VERSION_GREATER_EQUAL 6.7)
  target_compile_definitions(tavix_strict INTERFACE QT_NO_CONTEXTLESS_CONNECT)
endif()

function(tavix_strict_targets_of dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    tavix_strict_targets_of("${sub}" more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(tavix_link_strictness_everywhere)
  tavix_strict_targets_of("${PROJECT_SOURCE_DIR}" targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      target_link_libraries(${target} PRIVATE tavix_strict)
      get_target_property(dir ${target} SOURCE_DIR)
      if(dir MATCHES "^${PROJECT_SOURCE_DIR}/(tests|bench)(/|$)")
        set_property(TARGET ${target} PROPERTY TAVIX_PLAIN_LITERALS ON)
      endif()
    endif()
  endforeach()
endfunction()
