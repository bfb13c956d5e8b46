# cmake --install BUILD --prefix DIR lays out what the build stages: dravik/ and tessin/ (the add-in
# folders), bin/host-run, lib/ with the host and the shared runtime they load, and the bundled example:
# the test add-in symbol_demo/ it places a symbol with, examples/dravik/ (its sessions, models and README)
# and docs/ (the reference of session scripts).
# Only the files the build makes are installed: whatever a run leaves in the stage (settings,
# current.usf, pdf/temp/*.pdf) stays behind.

install(TARGETS host-run RUNTIME DESTINATION bin)
install(TARGETS host_api platform_rt LIBRARY DESTINATION lib)

install(TARGETS Dravik Curvon_64 LIBRARY DESTINATION dravik)
install(TARGETS Orsel LIBRARY DESTINATION dravik)
install(TARGETS Folvir RUNTIME DESTINATION dravik/pdf)
install(TARGETS Tessin LIBRARY DESTINATION tessin)
# The configuration library under Tessin's file name; it finds the runtime already loaded by the host.
install(FILES $<TARGET_FILE:Orsel> DESTINATION tessin RENAME Orsel64.dll)

get_property(suite_staged_data GLOBAL PROPERTY SUITE_STAGED_DATA)
foreach(staged IN LISTS suite_staged_data)
  file(RELATIVE_PATH relative ${SUITE_STAGE_DIR} ${staged})
  get_filename_component(destination ${relative} DIRECTORY)
  install(FILES ${staged} DESTINATION ${destination})
endforeach()

install(TARGETS symbol_demo LIBRARY DESTINATION symbol_demo)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/dravik/ DESTINATION examples/dravik)
# The reference of session scripts, which host-run --help and the example's README point to.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION docs)
