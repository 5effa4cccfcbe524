# course_module_name(<target> <module>)
#   Defines valuetext::moduleName for a target that links ValueText: the name its own types are
#   qualified with in the debug form.
function(course_module_name target module)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_module.cpp)
  file(GENERATE OUTPUT ${source} CONTENT
"#include \"valuetext/ModuleName.h\"\n\nconst std::string_view valuetext::moduleName = \"${module}\";\n")
  target_sources(${target} PRIVATE ${source})
endfunction()

# add_course_program(<deliverable> [MODULE <module>] SOURCES <files...> [LINKS <targets...>])
#   Builds one program of the course into bin/<deliverable>. A program that links ValueText is
#   qualified with its deliverable's name unless MODULE names another.
function(add_course_program deliverable)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "MODULE" "SOURCES;LINKS")
  if(NOT ARG_MODULE)
    set(ARG_MODULE ${deliverable})
  endif()
  string(MAKE_C_IDENTIFIER program_${deliverable} target)
  add_executable(${target} ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${deliverable}
    RUNTIME_OUTPUT_DIRECTORY ${COURSE_BIN_DIR})
  if(valuetext IN_LIST ARG_LINKS)
    course_module_name(${target} ${ARG_MODULE})
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LINKS})
  # The C++ runtime linked in: a program this small otherwise spends most of its run loading it.
  # (Not under the sanitizers, whose runtime wants the shared one.)
  if(NOT COURSE_SANITIZE)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
