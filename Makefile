# The front door: `make run` builds and runs the program here, `make test`
# builds the executables and runs every test, `make check` the unit tests
# alone, `make bench` measures a run,
# `make fuzz` runs the decoders' fuzzers, `make mutants` tests the tests on
# what a change touches, `make package` leaves the release
# files in build/packages: Debian packages, RPMs and tarballs for amd64 and
# arm64, the static programs' tarballs, a Windows zip, and their sums.

BUILD_PACKAGES := cmake ninja-build g++ make
WINDOWS_PACKAGES := g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
# The arm64 cross compiler, and Debian's arm64 runtime beside this machine's
# (multiarch), which qemu-user runs the arm64 programs on and which
# dpkg-shlibdeps reads the arm64 package's dependencies from.
ARM64_PACKAGES := g++-aarch64-linux-gnu qemu-user libc6:arm64 libstdc++6:arm64 libgcc-s1:arm64
# mmdebstrap makes the Debian 11 root that the portable program is built in.
PACKAGE_PACKAGES := $(WINDOWS_PACKAGES) $(ARM64_PACKAGES) dpkg-dev file lintian zip git \
                    rpm rpmlint mmdebstrap
# qemu-user-static runs the aarch64 program inside a Debian root.
TEST_PACKAGES := pkg-config libgtest-dev googletest locales libvterm-dev $(PACKAGE_PACKAGES) \
                 wine wine64 icoutils iproute2 tzdata groff-base devscripts qemu-user-static \
                 clang-format rsync strace nftables
BENCH_PACKAGES := util-linux procps net-tools
FUZZ_PACKAGES := clang libclang-rt-14-dev

# Zig's toolchain, from PyPI at a fixed version, in build/zig: it builds the
# static programs on musl (cmake/zig-linux-musl.cmake) and keeps the C
# library and C++ runtime it builds for each target in build/zig/cache.
ZIG_VERSION := 0.17.0
ZIG := build/zig/ziglang-$(ZIG_VERSION).dist-info
# jc, from PyPI at the version that tests/parsers/requirements.txt pins, in
# build/pytools: make test's parsers read the reports with it.
PYTOOLS := build/pytools/installed

# Flags for every configure step; make test makes warnings errors.
CMAKE_FLAGS :=

.PHONY: run test check bench fuzz mutants package native windows arm64 arm64-tests sanitize static\
        pip

# Installs the missing Debian packages of $(1) when run as root; otherwise
# names them and stops.
define need
@missing=""; \
for p in $(1); do \
  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q "ok installed" || missing="$$missing $$p"; \
done; \
if [ -n "$$missing" ]; then \
  if [ "$$(id -u)" = 0 ]; then \
    case "$$missing" in *:arm64*) dpkg --add-architecture arm64;; esac; \
    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
  else \
    echo "Missing Debian packages:$$missing"; \
    echo "Install them with: sudo apt-get install$$missing"; exit 1; \
  fi; \
fi
endef

# The program with the C++ runtime linked in, as the RPM and the tarball
# ship it: it starts about 2 ms sooner than with the shared runtime, which
# the Debian package keeps (docs/benchmarks.md).
run:
	$(call need,$(BUILD_PACKAGES))
	@test -f build/native/build.ninja || cmake --preset native
	cmake --build --preset native --target qelinfo-portable
	./build/native/qelinfo-portable

native:
	cmake --preset native $(CMAKE_FLAGS) -DQELINFO_WINDOWS_EXE=$(CURDIR)/build/windows/qelinfo.exe \
	  -DQELINFO_ARM64_BUILD=$(CURDIR)/build/arm64-tests
	cmake --build --preset native

# The arm64 program, and apart from it its unit tests, run under qemu-user.
arm64: arm64-tests
	cmake --preset arm64 $(CMAKE_FLAGS)
	cmake --build --preset arm64

# The arm64 unit tests alone; make test's release builds its own program.
arm64-tests:
	cmake --preset arm64-tests $(CMAKE_FLAGS)
	cmake --build --preset arm64-tests

# Installs packages from PyPI into the folder $(1), with the machine's
# python3 and pip (Debian's, where the machine has none): $(2) says which.
define pipinstall
@command -v python3 > /dev/null && python3 -m pip --version > /dev/null 2>&1 || \
  $(MAKE) --no-print-directory pip
rm -rf $(1)
PIP_ROOT_USER_ACTION=ignore python3 -m pip install --quiet --disable-pip-version-check \
  --target $(1) $(2)
endef

# Zig where it is missing, and jc where its pin changed.
$(ZIG):
	$(call pipinstall,build/zig,--no-deps ziglang==$(ZIG_VERSION))
$(PYTOOLS): tests/parsers/requirements.txt
	$(call pipinstall,build/pytools,-r $<)
	touch $@
pip:
	$(call need,python3-pip)

# The unit tests and fuzz replays on musl, static, for x86_64: musl and
# libc++ answer them as glibc and libstdc++ do. make test's release builds
# both static programs, and runs the aarch64 one in its roots under
# qemu-user; the static-aarch64-tests preset builds its suites too.
static: $(ZIG)
	cmake --preset static-x86_64-tests $(CMAKE_FLAGS)
	cmake --build --preset static-x86_64-tests

# The program, and apart from it the tests that run under Wine.
windows:
	cmake --preset windows $(CMAKE_FLAGS)
	cmake --build --preset windows
	cmake --preset windows-tests $(CMAKE_FLAGS)
	cmake --build --preset windows-tests

# The unit tests of facts and reports, and the fuzz replays, once more with
# AddressSanitizer and UBSan.
sanitize:
	cmake --preset sanitize $(CMAKE_FLAGS)
	cmake --build --preset sanitize

# The stages of make test: the Debian roots, the build root first, made one
# after another, and the release, in trees of its own (build/release.log),
# each beside the builds, as much of them waits on the network, one core or
# a root (what needs a root waits for it); then each suite, those that
# need no release while it is made, the native one, which checks the
# release, once it is. Each stage is
# timed, and the last lines sum them up.
STAGES := build/stages.log
stage := tests/stages.sh run $(STAGES)

test: $(ZIG) $(PYTOOLS)
	$(call need,$(BUILD_PACKAGES) $(TEST_PACKAGES))
	@mkdir -p build && tests/stages.sh start $(STAGES)
	@$(stage) roots sh -c 'packaging/build-portable.sh --root; tests/release/check_roots.sh --roots' \
	  > build/roots.log 2>&1 &
	@status=0; \
	$(stage) release packaging/release.sh build/release/files > build/release.log 2>&1 & release=$$!; \
	$(stage) build $(MAKE) -j2 windows arm64-tests native sanitize static CMAKE_FLAGS=-DQELINFO_WERROR=ON || \
	  { wait $$release; tests/stages.sh summary $(STAGES); exit 1; }; \
	$(stage) sanitize ctest --preset sanitize || status=1; \
	$(stage) arm64 ctest --preset arm64 || status=1; \
	$(stage) static ctest --preset static-x86_64 || status=1; \
	$(stage) windows ctest --preset windows || status=1; \
	wait $$release || { status=1; tail -n 40 build/release.log; }; \
	$(stage) native ctest --preset native || status=1; \
	tests/wine.sh wineserver -k 2>/dev/null || true; \
	tests/stages.sh summary $(STAGES); \
	exit $$status

# The quick loop beside make test: this machine's build and the sanitizers',
# then the unit suites and the fuzz replays in each; what the builds say is
# in build/check.log.
check:
	$(call need,$(BUILD_PACKAGES) pkg-config libgtest-dev googletest locales)
	@mkdir -p build && $(MAKE) --no-print-directory native sanitize CMAKE_FLAGS=-DQELINFO_WERROR=ON \
	  > build/check.log 2>&1 || { cat build/check.log; exit 1; }
	ctest --preset check --progress
	ctest --preset sanitize --progress

bench: $(ZIG)
	$(call need,$(BUILD_PACKAGES) $(TEST_PACKAGES) $(BENCH_PACKAGES))
	$(MAKE) windows native
	cmake --preset static-x86_64
	cmake --build --preset static-x86_64
	packaging/build-portable.sh
	./build/native/tests/bench; status=$$?; tests/wine.sh wineserver -k 2>/dev/null || true; exit $$status

# Each decoder's fuzzer for FUZZ_SECONDS (default 60), seeded from the
# fixtures; fails on any finding.
fuzz:
	$(call need,$(BUILD_PACKAGES) $(FUZZ_PACKAGES))
	cmake --preset fuzz
	cmake --build --preset fuzz
	tests/fuzz/run.sh build/fuzz

# Mutation testing (tests/mutants.py): each mutant of the sources that differ
# from BASE (main), or of FILES, built in a copy of the tree and tried by
# make check's suites, JOBS at a time (half the cores); each that no suite
# kills is reported. make test does not run it.
MUTANT_PACKAGES := pkg-config libgtest-dev googletest iproute2 python3 python3-venv rsync
mutants:
	$(call need,$(BUILD_PACKAGES) $(MUTANT_PACKAGES))
	tests/mutants.py --base $(or $(BASE),main) $(if $(JOBS),--jobs $(JOBS)) $(FILES)

package: $(ZIG)
	$(call need,$(BUILD_PACKAGES) $(PACKAGE_PACKAGES))
	packaging/release.sh build/packages
