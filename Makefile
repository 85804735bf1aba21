# Two commands: `make run` and `make test`. Both install missing Debian packages first.
BUILD ?= build
JOBS ?= $(shell nproc)
# What building and running the app needs (the assets are made at build time: clips with
# FluidSynth and libvorbis, songs with abc2midi, the chord table with SQLite).
RUN_PACKAGES := cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev \
	libsqlitecpp-dev libsqlite3-dev nlohmann-json3-dev libfluidsynth-dev fluid-soundfont-gm \
	timgm6mb-soundfont libsndfile1-dev abcmidi libfribidi-dev libfontconfig-dev libvorbis-dev \
	libogg-dev librtmidi-dev fonts-noto-core fonts-noto-cjk
# What the test suite and the benchmarks add: GoogleTest, Google Benchmark, the independent
# listeners (aubio, sox), a virtual display, the desktop-file checkers.
TEST_PACKAGES := libgtest-dev libgmock-dev libbenchmark-dev sox libaubio-dev aubio-tools \
	xvfb xdotool desktop-file-utils appstream
# The fuzz build's compiler.
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev

.PHONY: run test deps test-deps fuzz-deps configure build app bench clean install

# Installs the missing ones of $(1).
define install_missing
	@missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing >/dev/null || exit 1; \
	  else \
	    echo "Missing packages. Run:"; echo "  sudo apt-get install -y$$missing"; exit 1; \
	  fi; \
	fi
endef

deps:
	$(call install_missing,$(RUN_PACKAGES))

test-deps:
	$(call install_missing,$(RUN_PACKAGES) $(TEST_PACKAGES))

fuzz-deps:
	$(call install_missing,$(RUN_PACKAGES) $(FUZZ_PACKAGES))

# CMAKE_ARGS adds to the configuration (.ci/run uses it for the sanitizer build).
CMAKE_ARGS ?=
# ccache, where the machine has it, so rebuilding several checkouts costs one compile.
LAUNCHER := $(if $(shell command -v ccache),-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

configure:
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LAUNCHER) $(CMAKE_ARGS) >/dev/null

# Everything: the app, its assets, the tests and the benchmarks.
build: test-deps configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only the app and its assets.
app: deps configure
	@cmake --build $(BUILD) -j $(JOBS) --target sixstrings

run: app
	./$(BUILD)/sixstrings

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Installs the app under PREFIX (default /usr/local): program, assets, desktop entry, icons.
PREFIX ?= /usr/local
install: app
	@cmake --install $(BUILD) --prefix $(PREFIX)

# The audio benchmarks use SDL's silent driver unless another is set, so they run anywhere.
bench: build
	@for b in $$(find $(BUILD)/bench -name '*_bench' -type f -perm -u+x | sort); do \
	  echo "== $$b"; SDL_AUDIODRIVER=$${SDL_AUDIODRIVER:-dummy} $$b || exit 1; done

clean:
	rm -rf $(BUILD)

# Fuzzing (clang, libFuzzer, AddressSanitizer + UndefinedBehaviorSanitizer) in its own build
# folder: each target runs FUZZ_SECONDS from its committed corpus under fuzz/corpus/, or, with
# FUZZ_RUNS set, that many inputs from a fixed seed (a pass of bounded length: CI).
# New inputs go to $(FUZZ_BUILD)/corpus, never into the committed one; crashes to
# $(FUZZ_BUILD)/crashes.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_RUNS ?=
FUZZ_LIMIT = $(if $(FUZZ_RUNS),-runs=$(FUZZ_RUNS) -seed=1,-max_total_time=$(FUZZ_SECONDS))
FUZZ_TARGETS := records chord_rows script event_track settings song_import
FUZZ_FLAGS := -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer

.PHONY: fuzz fuzz-build
fuzz-build: fuzz-deps
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSIX_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DCMAKE_C_FLAGS="$(FUZZ_FLAGS)" -DCMAKE_CXX_FLAGS="$(FUZZ_FLAGS)" >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all

fuzz: fuzz-build
	@mkdir -p $(FUZZ_BUILD)/crashes
	@failed=""; for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t; \
	  echo "== fuzz_$$t ($(FUZZ_LIMIT))"; \
	  if UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    $(FUZZ_BUILD)/fuzz/fuzz_$$t $(FUZZ_LIMIT) -max_len=65536 -timeout=10 \
	      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/crashes/$$t- \
	      $(FUZZ_BUILD)/corpus/$$t fuzz/corpus/$$t > $(FUZZ_BUILD)/fuzz_$$t.log 2>&1; then \
	    grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' $(FUZZ_BUILD)/fuzz_$$t.log; \
	  else \
	    tail -n 60 $(FUZZ_BUILD)/fuzz_$$t.log; failed="$$failed fuzz_$$t"; \
	  fi; \
	done; \
	if [ -n "$$failed" ]; then echo "Fuzz findings in:$$failed (inputs in $(FUZZ_BUILD)/crashes)"; exit 1; fi
