# The harnesses: one per reader, each fuzz/harness/<name>.cpp, with its corpus in fuzz/corpus/<name>.
set(FUZZ_HARNESSES
  xml xmlw ttl gc_update usf folder_xml pdf_conf dxf folvir lua cstring path pmi model sym weld_nx user_save
  user_save_change settings keymap datum settings_merge balloon_stacks
  qr_settings)
