// Options of the sanitizer runtimes for every harness program, so that a program run by hand
// behaves as in the tests: every report ends the run with a failure, and the reports of the
// third-party libraries named in the suppression files (fuzz/*.supp) are left out.
extern "C" {

const char* __asan_default_options() {
  return "detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1"
         ":suppressions=" FUZZ_SOURCE_DIR "/asan.supp";
}

const char* __ubsan_default_options() {
  return "print_stacktrace=1:halt_on_error=1:abort_on_error=1:suppressions=" FUZZ_SOURCE_DIR "/ubsan.supp";
}

const char* __lsan_default_options() { return "suppressions=" FUZZ_SOURCE_DIR "/lsan.supp"; }
}
