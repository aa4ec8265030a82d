# The tests that run pyramid work on several threads at once carry the label
# "threads", so a thread-sanitizer build can run just them:
#   ctest -L threads
set_tests_properties(
  Hdf5Threads.TwoThreadsEachWithItsOwnFile
  PyramidThreads.OneThreadWritesWhileAnotherReads
  PluginFolder.ThreadsMakingTheirFirstFileAtOncePutItFirstOnce
  PROPERTIES LABELS threads)
