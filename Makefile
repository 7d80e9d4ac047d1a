# The two commands of the README, and a few conveniences.
#   make demo [MODEL=path.prc]   build the release tree and run the driver
#   make test                    build the sanitizer tree and run every test

JOBS ?= $(shell nproc)
MODEL ?=

.PHONY: deps demo test bench fuzz clean

deps:
	@bash scripts/install-deps.sh

build/release/build.ninja: | deps
	cmake --preset release

build/test/build.ninja: | deps
	cmake --preset test

demo: deps build/release/build.ninja
	cmake --build build/release -j $(JOBS) --target qmdemo
	./build/release/bin/qmdemo $(MODEL)

test: deps build/test/build.ninja
	cmake --build build/test -j $(JOBS)
	cd build/test && ctest -j $(JOBS) --output-on-failure --timeout 300

bench: deps build/release/build.ninja
	cmake --build build/release -j $(JOBS)
	@for b in build/release/bin/bench_*; do [ -x "$$b" ] && "$$b"; done

fuzz: deps
	cmake --preset fuzz
	cmake --build build/fuzz -j $(JOBS)

clean:
	rm -rf build
