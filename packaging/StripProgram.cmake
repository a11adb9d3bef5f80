# Run by cpack after it installs the package's files and before it packs them: strips the program
# as Debian's dh_strip does, removing its symbols and the .comment and .note sections.
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/kaldo")
if(NOT programs)
  message(FATAL_ERROR "no bin/kaldo under ${CPACK_TEMPORARY_INSTALL_DIRECTORY} to strip")
endif()
foreach(program ${programs})
  execute_process(COMMAND "${CPACK_KALDO_STRIP}" --remove-section=.comment --remove-section=.note "${program}"
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cannot strip ${program}")
  endif()
endforeach()
