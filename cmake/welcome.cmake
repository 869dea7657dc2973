# Welcome.bmp: drawn by a small generator with the program's own canvas and
# written as a 640x480 BMP of 4 bits per pixel; rebuilt with the canvas.
obrobka_generator(welcome_gen SOURCES tools/welcome_gen.cpp LIBRARIES obrobka_core)

add_custom_command(
  OUTPUT ${SHIPPED_DIR}/Welcome.bmp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SHIPPED_DIR}
  COMMAND welcome_gen ${SHIPPED_DIR}/Welcome.bmp
  DEPENDS welcome_gen
  COMMENT "Drawing Welcome.bmp")
add_custom_target(welcome_picture DEPENDS ${SHIPPED_DIR}/Welcome.bmp)
add_dependencies(shipped_files welcome_picture)
