# cmake --install BUILD --prefix DIR lays out what the stage holds: dravik/ and tessin/ (the add-in
# folders), bin/host-run, and lib/ with the host and the shared runtime they load. Settings written
# into the stage by a run (*.xml, *.dat) are not installed.

install(TARGETS host-run RUNTIME DESTINATION bin)
install(TARGETS host_api platform_rt LIBRARY DESTINATION lib)

install(DIRECTORY ${SUITE_STAGE_DIR}/dravik/ DESTINATION dravik
  PATTERN "*.so" EXCLUDE PATTERN "*.dll" EXCLUDE PATTERN "*.exe" EXCLUDE
  PATTERN "*.xml" EXCLUDE PATTERN "*.dat" EXCLUDE)
install(TARGETS Dravik Curvon_64 LIBRARY DESTINATION dravik)
install(TARGETS Orsel LIBRARY DESTINATION dravik)
install(TARGETS Folvir RUNTIME DESTINATION dravik/pdf)

install(DIRECTORY ${SUITE_STAGE_DIR}/tessin/ DESTINATION tessin
  PATTERN "*.so" EXCLUDE PATTERN "*.dll" EXCLUDE PATTERN "*.xml" EXCLUDE PATTERN "*.dat" EXCLUDE)
install(TARGETS Tessin LIBRARY DESTINATION tessin)
# The configuration library under Tessin's file name; it finds the runtime already loaded by the host.
install(FILES $<TARGET_FILE:Orsel> DESTINATION tessin RENAME Orsel64.dll)
