# theory.txt: kept in the tree as UTF-8, shipped as code page 866 with CR LF
# line ends. The viewer writes from column 8, so a line of 71 characters
# ends at column 78, just inside the frame. The viewer shows 22 lines to a
# page, and the text's page breaks are checked against the page rule
# (tools/page_rule.h).
obrobka_generator(text866 SOURCES tools/text866.cpp tools/page_rule.cpp LIBRARIES obrobka_base)

set(THEORY_SOURCE ${CMAKE_SOURCE_DIR}/data-src/theory.utf8.txt)
add_custom_command(
  OUTPUT ${SHIPPED_DIR}/theory.txt
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SHIPPED_DIR}
  COMMAND text866 ${THEORY_SOURCE} ${SHIPPED_DIR}/theory.txt 71 22
  DEPENDS text866 ${THEORY_SOURCE}
  COMMENT "Writing theory.txt in code page 866")
add_custom_target(theory_text DEPENDS ${SHIPPED_DIR}/theory.txt)
add_dependencies(shipped_files theory_text)
