# The two commands of the README, and a few conveniences.
#   make demo [MODEL=path.prc] [OUT=dir]   build the release tree and run the main
#                                job: read (or build the sample), print, write
#                                PRC and 3D PDF into OUT (default out/), read back
#   make test                    build the sanitizer tree and the release tree
#                                (-O2) with their tests; install the release
#                                tree into build/release/package, build the
#                                examples against that copy and run them; in
#                                each tree, run every test program once whole
#                                in random order, then every test through
#                                CTest (the release tree's summary comes last)
#   make install [PREFIX=dir]    build the release tree and install it
#                                (default prefix /usr/local)
#   make bench                   build the release tree and run every benchmark
#                                (installs Open CASCADE, Draco and CGAL, which
#                                the surface, mesh read and tessellation
#                                benchmarks compare with)
#   make fuzz-smoke              build the fuzz targets and run each briefly
#                                from its seeds
#   make fuzz-seeds              time every seed once under the fuzz build
#                                (a seed over a second is a finding)
#   make tsan                    build the ThreadSanitizer tree (build/tsan)
#                                and run under it the programs and tests
#                                that meet threads or per-thread state (a
#                                few minutes; not part of make test)

JOBS ?= $(shell nproc)
MODEL ?=
OUT ?=

.PHONY: deps bench-deps demo test install tsan bench fuzz fuzz-smoke fuzz-seeds clean

deps:
	@bash scripts/install-deps.sh

bench-deps:
	@bash scripts/install-deps.sh --bench

build/release/build.ninja: | deps
	cmake --preset release

build/test/build.ninja: | deps
	cmake --preset test

build/tsan/build.ninja: | deps
	cmake --preset tsan

demo: deps build/release/build.ninja
	cmake --build build/release -j $(JOBS) --target qmdemo
	./build/release/bin/qmdemo $(if $(OUT),--out $(OUT)) $(MODEL)

# The tests run in two trees: the sanitizer tree finds memory faults and
# undefined behaviour the sanitizers see; the release tree runs the same
# tests as users build the kernel, where undefined behaviour the
# sanitizers hide (uninitialised reads, aliasing, order of evaluation)
# shows. In each, the shuffled pass runs each program as one process
# (tests that leave process-wide state behind show up there); CTest then
# runs each test in a process of its own. All four always run; the target
# fails when any does. QM_SHUFFLE_SEED replays an order.
TEST_TREES = build/test build/release
test: deps build/test/build.ninja build/release/build.ninja
	cmake --build build/test -j $(JOBS)
	cmake --build build/release -j $(JOBS)
	@status=0; \
	echo "== package: install, build the examples against it, run them"; \
	bash scripts/check-examples.sh build/release || status=1; \
	for tree in $(TEST_TREES); do \
	  echo "== $$tree"; \
	  QM_SHUFFLE_JOBS=$(JOBS) bash scripts/run-shuffled-tests.sh $$tree || status=1; \
	  (cd $$tree && ctest -j $(JOBS) --output-on-failure --timeout 300) || status=1; \
	done; \
	exit $$status

PREFIX ?= /usr/local
install: deps build/release/build.ninja
	cmake --build build/release -j $(JOBS) --target QmKernel QmSampleModels
	cmake --install build/release --prefix $(PREFIX)

# The ThreadSanitizer tree. Whole programs: the thread tests (model files
# read, meshed and written on 16 threads; the exact properties, sections,
# face splits, bridge conversions and sewing with its measure of curved
# bodies and the corpus on 16 threads), the geometry library (contexts
# and caches per thread), the model, product and writer programs (usability
# trees released on any thread, the current model file and kernel starts
# per thread, the writer table swapped while calls run), and the programs
# of the session's guarded tables and per-thread state (base, core,
# graphic, services, the os and geometry platform libraries). Of the two
# largest programs only the tests that run several threads (TSAN_FILTERS:
# program=gtest filter): the tessellators' per-thread state and the
# compressed coders on two threads; their other tests run one thread and
# would only multiply the time. A report ends the program with a failure;
# blocks no heap can give answer null, as the tests of such requests expect.
TSAN_PROGRAMS = test_kernel_threads test_kernel_geomlib test_kernel_model test_kernel_product test_kernel_writers \
  test_kernel_base test_kernel_core test_kernel_graphic test_kernel_services test_platform_os test_platform_qmkgeom
TSAN_FILTERS = \
  test_kernel_tessellation='QmRefinementContext.*:QmRefinementMeshFaces.*' \
  test_kernel_tessellation_delaunay2='DelaunayTriangulateWithCrossingFix.*' \
  test_kernel_tessellation_tessellationi='TessellationState.*:CurveTessellationThreads.*' \
  test_kernel_tessellation_tessinside='IsoLineCountsGuard.*' \
  test_kernel_serialization='CompressedTessFaceRecords.*:CompressedBrepRoundTrip.*'
tsan: deps build/tsan/build.ninja
	cmake --build build/tsan -j $(JOBS) --target $(TSAN_PROGRAMS) $(foreach f,$(TSAN_FILTERS),$(firstword $(subst =, ,$(f))))
	@status=0; \
	for p in $(TSAN_PROGRAMS); do \
	  echo "== $$p"; \
	  TSAN_OPTIONS="halt_on_error=1 exitcode=66 allocator_may_return_null=1 $(TSAN_OPTIONS)" ./build/tsan/bin/$$p --gtest_shuffle || status=1; \
	done; \
	for f in $(TSAN_FILTERS); do \
	  p=$${f%%=*}; filter=$${f#*=}; \
	  echo "== $$p ($$filter)"; \
	  TSAN_OPTIONS="halt_on_error=1 exitcode=66 allocator_may_return_null=1 $(TSAN_OPTIONS)" ./build/tsan/bin/$$p --gtest_shuffle --gtest_filter="$$filter" || status=1; \
	done; \
	exit $$status

# The configure step runs again so that a tree configured before the
# comparison's packages were installed picks them up. Every benchmark runs;
# the target fails when any of them does (a benchmark whose answers differ
# from its peer's exits with a failure).
bench: bench-deps build/release/build.ninja
	cmake build/release
	cmake --build build/release -j $(JOBS)
	@status=0; for b in build/release/bin/bench_*; do \
	  if [ -x "$$b" ]; then "$$b" || { echo "$$b failed" >&2; status=1; }; fi; \
	done; exit $$status

fuzz: deps
	cmake --preset fuzz
	cmake --build build/fuzz -j $(JOBS)

# A short run of every fuzz target: keeps them building and catches the
# obvious crashes. Real fuzzing runs them for hours. The inputs a run keeps
# (crashes, leaks, slow units) land in build/fuzz/artifacts/, never in the
# source tree.
# Each target starts from its seeds (fuzz/seeds/<target>, the read road's
# targets from prc_load's); what the run adds to its corpus goes to
# build/fuzz/corpus/<target>.
FUZZ_SECONDS ?= 5
fuzz-smoke: fuzz
	@mkdir -p build/fuzz/logs build/fuzz/artifacts
	@for f in build/fuzz/bin/fuzz_*; do \
	  name=$$(basename $$f); target=$${name#fuzz_}; \
	  log=build/fuzz/logs/$$name.log; \
	  seeds=fuzz/seeds/$$target; [ "$$target" = prc_read_mesh ] && seeds=fuzz/seeds/prc_load; \
	  corpus=build/fuzz/corpus/$$target; mkdir -p $$corpus; \
	  if "$$f" -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 -timeout=30 \
	      -artifact_prefix=build/fuzz/artifacts/$$name- $$corpus $$( [ -d $$seeds ] && echo $$seeds ) > $$log 2>&1; then \
	    echo "$$(basename $$f): $$(grep -o 'Done [0-9]* runs.*' $$log)"; \
	  else \
	    tail -n 40 $$log; echo "$$(basename $$f) failed"; exit 1; \
	  fi; \
	done

# Every seed of every target (and, for the read road's targets, the PRC
# corpus of tests/data/prc) run once, timed: a seed that takes longer
# than FUZZ_SEED_MS under the fuzz build keeps its target from reaching
# mutated inputs, and is listed as a finding (the target fails).
FUZZ_SEED_MS ?= 1000
fuzz-seeds: fuzz
	@bash scripts/check-fuzz-seeds.sh build/fuzz $(FUZZ_SEED_MS)

clean:
	rm -rf build
