# The harnesses: one per reader, each fuzz/harness/<name>.cpp, with its corpus in fuzz/corpus/<name>.
set(FUZZ_HARNESSES
  xml xmlw ttl gc_update usf folder_xml pdf_conf dxf folvir lua cstring path pmi model sym weld_nx user_save
  user_save_change settings keymap datum settings_merge balloon_stacks
  image qr_settings)
# The merge road's reader of the merged output.
list(APPEND FUZZ_HARNESSES merged_sheets)
# The update of a library symbol by one session onto the .usf file as another left it.
list(APPEND FUZZ_HARNESSES usf_update)
