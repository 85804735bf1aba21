# Two commands: `make run` and `make test`. Both install missing Debian packages first.
BUILD ?= build
JOBS ?= $(shell nproc)
PACKAGES := cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev \
	libsdl2-mixer-dev libsqlitecpp-dev libsqlite3-dev nlohmann-json3-dev libfluidsynth-dev \
	fluid-soundfont-gm libsndfile1-dev fonts-noto-core libgtest-dev libgmock-dev \
	libbenchmark-dev sox libsmf-dev abcmidi libaubio-dev aubio-tools libfribidi-dev \
	libfontconfig-dev xvfb xdotool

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

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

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
