# course_module_name(<target> <module>)
#   Defines valuetext::moduleName for a target that links ValueText: the name its own types are
#   qualified with in the debug form.
function(course_module_name target module)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_module.cpp)
  file(GENERATE OUTPUT ${source} CONTENT
"#include \"valuetext/ModuleName.h\"\n\nconst std::string_view valuetext::moduleName = \"${module}\";\n")
  target_sources(${target} PRIVATE ${source})
endfunction()

# add_course_program(<deliverable> [MODULE <module>] [NAME_SERVICE] SOURCES <files...>
#                    [LINKS <targets...>])
#   Builds one program of the course into bin/<deliverable>. A program that links ValueText is
#   qualified with its deliverable's name unless MODULE names another. Programs are linked
#   statically, which halves the time a run of one of them spends starting up; one that resolves
#   host names says NAME_SERVICE, since the C library's name-service modules are loaded at run
#   time and only a program linked against the shared C library can be sure to load them.
function(add_course_program deliverable)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "NAME_SERVICE" "MODULE" "SOURCES;LINKS")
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
  # A program this small otherwise spends most of its run in the dynamic loader. (Not under the
  # sanitizers, whose runtime wants the shared libraries.)
  if(NOT COURSE_SANITIZE AND NOT COURSE_THREAD_SANITIZE AND ARG_NAME_SERVICE)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  elseif(NOT COURSE_SANITIZE AND NOT COURSE_THREAD_SANITIZE)
    # Static and position-independent: a plain -static program registers its frame tables with
    # the unwinder, which then sorts every frame description of the program at its first
    # exception (ten million instructions); a static-pie one finds frames as a dynamic one does.
    target_link_options(${target} PRIVATE -static-pie)
  endif()
endfunction()
