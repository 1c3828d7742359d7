// The fuzz targets, one row each: its name (its checks in fuzz_<name>.cpp, its kept inputs in
// corpus/<name>/ and regressions/<name>/) and the function that runs them on one input. The
// fuzz build and the short runs (tests/fuzz/CMakeLists.txt), scripts/fuzz.sh and the replay
// test all read these rows: a new target is one more. No include guard: each reader defines
// PIXANOTE_FUZZ_TARGET as it needs the rows.
PIXANOTE_FUZZ_TARGET(tga, TgaOneInput)
PIXANOTE_FUZZ_TARGET(jpeg, JpegOneInput)
PIXANOTE_FUZZ_TARGET(ini, IniOneInput)
PIXANOTE_FUZZ_TARGET(values, ValuesOneInput)
PIXANOTE_FUZZ_TARGET(lint_tga, LintTgaOneInput)
PIXANOTE_FUZZ_TARGET(lint_jpeg, LintJpegOneInput)
PIXANOTE_FUZZ_TARGET(lint_bmp, LintBmpOneInput)
PIXANOTE_FUZZ_TARGET(descriptor, DescriptorOneInput)
PIXANOTE_FUZZ_TARGET(png, PngOneInput)
