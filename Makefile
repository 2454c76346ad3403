# The front door: `make run` builds and runs the program here, `make test`
# builds both executables and runs every test, `make bench` measures a run.

BUILD_PACKAGES := cmake ninja-build g++ make
TEST_PACKAGES := pkg-config libgtest-dev googletest libvterm-dev g++-mingw-w64-x86-64 \
                 binutils-mingw-w64-x86-64 wine wine64 icoutils iproute2 tzdata
BENCH_PACKAGES := util-linux procps net-tools

# Wine gets a throw-away prefix of its own under build/.
export WINEPREFIX := $(CURDIR)/build/wine
export WINEDEBUG := -all

.PHONY: run test bench native windows wineprefix

# Installs the missing Debian packages of $(1) when run as root; otherwise
# names them and stops.
define need
@missing=""; \
for p in $(1); do \
  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q "ok installed" || missing="$$missing $$p"; \
done; \
if [ -n "$$missing" ]; then \
  if [ "$$(id -u)" = 0 ]; then \
    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
  else \
    echo "Missing Debian packages:$$missing"; \
    echo "Install them with: sudo apt-get install$$missing"; exit 1; \
  fi; \
fi
endef

run:
	$(call need,$(BUILD_PACKAGES))
	@test -f build/native/build.ninja || cmake --preset native
	cmake --build --preset native --target qelinfo
	./build/native/qelinfo

native:
	cmake --preset native -DQELINFO_WINDOWS_EXE=$(CURDIR)/build/windows/qelinfo.exe
	cmake --build --preset native

# The program, and apart from it the tests that run under Wine.
windows:
	cmake --preset windows
	cmake --build --preset windows
	cmake --preset windows-tests
	cmake --build --preset windows-tests

wineprefix:
	@test -f $(WINEPREFIX)/system.reg || WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init

test:
	$(call need,$(BUILD_PACKAGES) $(TEST_PACKAGES))
	$(MAKE) windows native wineprefix
	@status=0; \
	ctest --preset native || status=1; \
	ctest --preset windows || status=1; \
	wineserver -k 2>/dev/null || true; \
	exit $$status

bench:
	$(call need,$(BUILD_PACKAGES) $(TEST_PACKAGES) $(BENCH_PACKAGES))
	$(MAKE) windows native wineprefix
	./build/native/tests/bench; status=$$?; wineserver -k 2>/dev/null || true; exit $$status
