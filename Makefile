# Everything goes through CMake; these targets only give it the usual names.
BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: all setup configure build test run clean

all: build

setup:
	@bash scripts/setup.sh

$(BUILD)/CMakeCache.txt: | setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

configure: setup $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $$(nproc)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $$(nproc)

run: build
	./$(BUILD)/bin/valmora

clean:
	rm -rf $(BUILD)
