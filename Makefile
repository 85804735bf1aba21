# Two commands: `make run` and `make test`. Both install missing Debian packages first.
BUILD ?= build
JOBS ?= $(shell nproc)
PACKAGES := cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev \
	libsdl2-mixer-dev libsqlitecpp-dev libsqlite3-dev nlohmann-json3-dev libfluidsynth-dev \
	fluid-soundfont-gm libsndfile1-dev fonts-noto-core libgtest-dev libgmock-dev \
	libbenchmark-dev sox abcmidi libaubio-dev aubio-tools libfribidi-dev \
	libfontconfig-dev xvfb xdotool libvorbis-dev libogg-dev clang-14 libclang-rt-14-dev

.PHONY: run test deps configure build bench clean

deps:
	@missing=""; for p in $(PACKAGES); do \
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

# CMAKE_ARGS adds to the configuration (.ci/run uses it for the sanitizer build).
CMAKE_ARGS ?=
# ccache, where the machine has it, so rebuilding several checkouts costs one compile.
LAUNCHER := $(if $(shell command -v ccache),-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LAUNCHER) $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/sixstrings

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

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
FUZZ_TARGETS := records chord_rows script event_track settings
FUZZ_FLAGS := -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer

.PHONY: fuzz fuzz-build
fuzz-build: deps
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
