# The command line refuses bad input with one line and the usage, and a non-zero exit. Each test
# runs through a wrapper that prints the exit code, so that the code is checked with the message.
function(skyguard_exit_test name code regex)
  add_test(NAME cli.${name}
    COMMAND sh -c "\"$<TARGET_FILE:skyguard>\" \"$@\" 2>&1; echo \"exit=$?\"" skyguard ${ARGN})
  set_tests_properties(cli.${name} PROPERTIES LABELS cli
    PASS_REGULAR_EXPRESSION "${regex}(.|\n)*exit=${code}" ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")
endfunction()

skyguard_exit_test(unknown_option 2 "skyguard: unknown option '--fly'\nusage: skyguard" --fly)
skyguard_exit_test(missing_value 2 "skyguard: --level needs a value\nusage:" --level)
skyguard_exit_test(bad_robot 2 "skyguard: --robot takes a whole number from 0 to 4, not '9'" --level 3 --robot 9)
skyguard_exit_test(missing_scenario 2
  "skyguard: the scenario /nonexistent/x.scn cannot be read: No such file or directory\ntry 'skyguard --help' for the options\n"
  --script /nonexistent/x.scn)
# Values that would hang the run or quietly mean something else are refused up front.
skyguard_exit_test(seconds_nan 2 "skyguard: --seconds takes a number of seconds, not 'nan'" --headless --seconds nan)
skyguard_exit_test(seconds_inf 2 "skyguard: --seconds takes a number of seconds, not 'inf'" --headless --seconds inf)
add_test(NAME cli.empty_data_dir COMMAND sh -c "\"$1\" --headless --frames 1 --data-dir '' 2>&1; echo \"exit=$?\""
  x $<TARGET_FILE:skyguard>)
set_tests_properties(cli.empty_data_dir PROPERTIES LABELS cli
  PASS_REGULAR_EXPRESSION "skyguard: --data-dir needs a value, not an empty text\nusage:(.|\n)*exit=2")
add_test(NAME cli.scenario_too_large COMMAND sh -c
  "f=\"$1/huge.scn\"; truncate -s 2M \"$f\" && \"$2\" --script \"$f\" 2>&1; echo \"exit=$?\"; rm -f \"$f\""
  x ${CMAKE_BINARY_DIR} $<TARGET_FILE:skyguard>)
set_tests_properties(cli.scenario_too_large PROPERTIES LABELS cli
  PASS_REGULAR_EXPRESSION "huge.scn cannot be read: it is larger than 1 MiB\ntry 'skyguard --help' for the options\nexit=2")
skyguard_exit_test(scenario_folder 2 "skyguard: the scenario /tmp cannot be read: it is a folder\ntry 'skyguard --help'" --script /tmp)
skyguard_exit_test(scenario_device 2 "skyguard: the scenario /dev/zero cannot be read: it is not a plain file"
  --script /dev/zero)
skyguard_exit_test(settings_folder 2 "skyguard: the settings file /tmp cannot be read: it is a folder\ntry 'skyguard --help'"
  --headless --frames 1 --settings /tmp --data-dir ${CMAKE_BINARY_DIR}/cli-data-settings-folder
  --assets ${CMAKE_SOURCE_DIR}/assets)
skyguard_exit_test(bad_data_dir 2 "skyguard: the data folder /proc/skyguard cannot be used: [^\n]*\ntry 'skyguard --help'"
  --headless --frames 1 --data-dir /proc/skyguard)
skyguard_exit_test(help 0 "usage: skyguard(.|\n)*  --assets DIR " --help)
# Levels, robots and window sizes past their ends are refused with the range that is allowed.
skyguard_exit_test(level_past_the_last 2 "skyguard: --level takes a whole number from 0 to 21, not '999'\nusage:"
  --level 999)
skyguard_exit_test(size_out_of_range 2
  "skyguard: --size takes WIDTHxHEIGHT from 160x120 to 16384x16384, like 1280x720, not '100x100'" --size 100x100)
# A data folder the player names must hold the game's data; the message names the option.
skyguard_exit_test(assets_without_data 2
  "^skyguard: --assets /tmp: the game's data \\(settings.toml, scenes/\\) is not there\ntry 'skyguard --help'"
  --headless --frames 1 --data-dir ${CMAKE_BINARY_DIR}/cli-data-assets --assets /tmp)
add_test(NAME cli.assets_variable_nowhere COMMAND sh -c
  "SKYGUARD_ASSETS=/nonexistent \"$1\" --headless --frames 1 --data-dir \"$2\" 2>&1; echo \"exit=$?\""
  x $<TARGET_FILE:skyguard> ${CMAKE_BINARY_DIR}/cli-data-assets-variable)
set_tests_properties(cli.assets_variable_nowhere PROPERTIES LABELS cli
  PASS_REGULAR_EXPRESSION "^skyguard: SKYGUARD_ASSETS=/nonexistent: the game's data [^\n]* is not there; unset it or point it at the data\nexit=1\n$")
skyguard_exit_test(headless_boot 0 "Loading\\.\\.\\.Loading"
  --verbose --headless --seconds 5 --data-dir ${CMAKE_BINARY_DIR}/cli-data-boot --assets ${CMAKE_SOURCE_DIR}/assets)
skyguard_exit_test(bad_scene 1
  "skyguard: [^\n]*/scenes/Boot.json: /Splash/Logo: SplashVideo.sceneToLod: unknown field\n"
  --headless --frames 1 --data-dir ${CMAKE_BINARY_DIR}/cli-data-bad-scene --assets ${CMAKE_SOURCE_DIR}/tests/fixtures/bad-scene)
# An emptied boot scene would leave a blank window for ever.
skyguard_exit_test(empty_boot_scene 1 "skyguard: [^\n]*/scenes/Boot.json holds no objects\n"
  --headless --frames 1 --data-dir ${CMAKE_BINARY_DIR}/cli-data-empty-boot --assets ${CMAKE_SOURCE_DIR}/tests/fixtures/empty-boot)

# A damaged store is set aside (never deleted) and the game goes on with the defaults.
add_test(NAME cli.damaged_prefs COMMAND sh -c "
  d=\"$1\"; rm -rf \"$d\"; mkdir -p \"$d\" && printf 'not a database at all' > \"$d/prefs.sqlite\" &&
  \"$2\" --headless --frames 3 --data-dir \"$d\" --assets \"$3\" 2>&1; echo \"exit=$?\";
  ls \"$d\" | grep -c '^prefs.sqlite.damaged' | sed 's/^/set-aside=/'" x
  ${CMAKE_BINARY_DIR}/cli-damaged $<TARGET_FILE:skyguard> ${CMAKE_SOURCE_DIR}/assets)
set_tests_properties(cli.damaged_prefs PROPERTIES LABELS cli
  PASS_REGULAR_EXPRESSION "exit=0\nset-aside=1" ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")

# The scenario runner checks its own commands against a small fixture screen.
add_test(NAME scenario.runner_commands
  COMMAND skyguard --script ${CMAKE_SOURCE_DIR}/tests/fixtures/runner/runner.scn
  --assets ${CMAKE_SOURCE_DIR}/tests/fixtures/runner)
set_tests_properties(scenario.runner_commands PROPERTIES LABELS scenario
  ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")
skyguard_exit_test(failing_scenario 1
  "failing.scn:4: click /UI/Locked\n  failed: /UI/Locked is not interactable"
  --script ${CMAKE_SOURCE_DIR}/tests/fixtures/runner/failing.scn --assets ${CMAKE_SOURCE_DIR}/tests/fixtures/runner)
# Waits that would hang the run (or pass at once) are refused with the line they are on.
skyguard_exit_test(scenario_long_wait 1
  "long_wait.scn:2: wait 1e308\n  failed: '1e308' is not a number of seconds from 0 to 3600"
  --script ${CMAKE_SOURCE_DIR}/tests/fixtures/runner/long_wait.scn --assets ${CMAKE_SOURCE_DIR}/tests/fixtures/runner)
skyguard_exit_test(scenario_nan_wait 1
  "nan_wait.scn:2: wait-game nan\n  failed: 'nan' is not a number of seconds from 0 to 3600"
  --script ${CMAKE_SOURCE_DIR}/tests/fixtures/runner/nan_wait.scn --assets ${CMAKE_SOURCE_DIR}/tests/fixtures/runner)
# Without a display the game says so in one line and what to use instead.
add_test(NAME cli.no_display COMMAND sh -c "env -u DISPLAY -u WAYLAND_DISPLAY \"$1\" --frames 1 --data-dir \"$2\" --assets \"$3\" 2>&1; echo \"exit=$?\""
  x $<TARGET_FILE:skyguard> ${CMAKE_BINARY_DIR}/cli-data-no-display ${CMAKE_SOURCE_DIR}/assets)
set_tests_properties(cli.no_display PROPERTIES LABELS cli
  PASS_REGULAR_EXPRESSION "^skyguard: No display to open a window on: run with --headless, or under xvfb-run, or with --offscreen\\.\nexit=1\n$")

skyguard_exit_test(version 0 "^skyguard [0-9]+\\.[0-9]+\\.[0-9]+\n" --version)

# An installed game finds its data beside its bin/ folder from any working directory, and the
# install tree holds what a desktop looks for.
add_test(NAME cli.installed_tree COMMAND sh -c "
  p=\"$1\"; rm -rf \"$p\" && cmake --install \"$2\" --prefix \"$p\" >/dev/null || exit 1
  for f in bin/skyguard share/skyguard/scenes/Boot.json share/applications/com.skyguard.game.desktop \
    share/metainfo/com.skyguard.game.metainfo.xml share/icons/hicolor/scalable/apps/com.skyguard.game.svg \
    share/icons/hicolor/48x48/apps/com.skyguard.game.png; do [ -f \"$p/$f\" ] || echo \"not-installed $f\"; done
  cd / && env -u SKYGUARD_ASSETS \"$p/bin/skyguard\" --headless --frames 3 --data-dir \"$p/data\" 2>&1; echo \"exit=$?\"
  grep '^Assets: ' \"$p/data/log.txt\"" x
  ${CMAKE_BINARY_DIR}/install-test ${CMAKE_BINARY_DIR})
set_tests_properties(cli.installed_tree PROPERTIES LABELS cli
  PASS_REGULAR_EXPRESSION "exit=0\nAssets: [^\n]*/install-test/share/skyguard\n" FAIL_REGULAR_EXPRESSION "not-installed"
  ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")

# A store the game may only read: the keys are there, the run goes on, and the player is told
# once, on screen (a toast) and in the log. Root ignores the mode bits: the file is made
# immutable for it, or the test is skipped where that is not possible.
add_test(NAME cli.read_only_store COMMAND sh -c "
  d=\"$1\"; rm -rf \"$d\"; mkdir -p \"$d\" && \"$2\" --headless --frames 2 --data-dir \"$d\" --assets \"$3\" >/dev/null 2>&1;
  chmod 444 \"$d/prefs.sqlite\";
  if [ \"$(id -u)\" = 0 ] && ! chattr +i \"$d/prefs.sqlite\" 2>/dev/null; then echo skipped: no chattr; exit 0; fi;
  \"$2\" --verbose --headless --seconds 8 --data-dir \"$d\" --assets \"$3\" 2>&1; echo \"exit=$?\";
  chattr -i \"$d/prefs.sqlite\" 2>/dev/null; chmod 644 \"$d/prefs.sqlite\"" x
  ${CMAKE_BINARY_DIR}/cli-read-only $<TARGET_FILE:skyguard> ${CMAKE_SOURCE_DIR}/assets)
set_tests_properties(cli.read_only_store PROPERTIES LABELS cli SKIP_REGULAR_EXPRESSION "skipped:"
  PASS_REGULAR_EXPRESSION
  "progress cannot be saved: [^\n]*/cli-read-only is read-only\n(.|\n)*Toast: progress cannot be saved: [^\n]*/cli-read-only is read-only\n(.|\n)*exit=0"
  ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")

# A signal (Ctrl-C, a closed terminal) ends the run as the quit button does: the daily reward's
# clock is saved although its object (under the main menu) never sees the quit.
add_test(NAME cli.quit_on_signal COMMAND sh -c "
  d=\"$1\"; rm -rf \"$d\"; \"$2\" --headless --seconds 3000 --data-dir \"$d\" --assets \"$3\" >/dev/null 2>&1 & p=$!;
  for i in $(seq 600); do grep -q '^Difference of Days: ' \"$d/log.txt\" 2>/dev/null && break; sleep 0.1; done;
  kill -TERM $p; wait $p; echo \"exit=$?\"; grep -E '^(Quitting on signal|Difference of Days at save)' \"$d/log.txt\"" x
  ${CMAKE_BINARY_DIR}/cli-quit-signal $<TARGET_FILE:skyguard> ${CMAKE_SOURCE_DIR}/assets)
set_tests_properties(cli.quit_on_signal PROPERTIES LABELS cli
  PASS_REGULAR_EXPRESSION "exit=0\nQuitting on signal 15\nDifference of Days at save: 0\n"
  ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")

# The log goes to log.txt only, unless --verbose: a run prints nothing of its own. A window's
# run opens the sound device too, whose libraries must not talk to the terminal either (on a
# machine without a sound card they would).
add_test(NAME cli.quiet_terminal COMMAND sh -c
  "\"$1\" --headless --frames 30 --data-dir \"$2\" --assets \"$3\" 2>&1; echo \"exit=$?\"; grep -c '^Frame order: ' \"$2/log.txt\""
  x $<TARGET_FILE:skyguard> ${CMAKE_BINARY_DIR}/cli-quiet ${CMAKE_SOURCE_DIR}/assets)
set_tests_properties(cli.quiet_terminal PROPERTIES LABELS cli PASS_REGULAR_EXPRESSION "^exit=0\n[1-9]"
  ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")
add_test(NAME window.quiet_terminal COMMAND sh -c
  "env -u ALSOFT_DRIVERS -u SDL_AUDIODRIVER \"$1\" --frames 30 --data-dir \"$2\" --assets \"$3\" 2>&1; echo \"exit=$?\""
  x $<TARGET_FILE:skyguard> ${CMAKE_BINARY_DIR}/cli-quiet-window ${CMAKE_SOURCE_DIR}/assets)
set_tests_properties(window.quiet_terminal PROPERTIES LABELS window PASS_REGULAR_EXPRESSION "^exit=0\n$")

# The .deb names what the game loads at run time (GL and EGL, which dpkg-shlibdeps cannot see)
# and carries its licence where Debian looks for it.
add_test(NAME cli.deb_package COMMAND sh -c "
  o=\"$1\"; rm -rf \"$o\"; cd \"$2\" && cpack -G DEB -B \"$o\" >\"$o.log\" 2>&1 || { cat \"$o.log\"; exit 1; }
  deb=$(ls \"$o\"/skyguard_*.deb) && dpkg-deb -f \"$deb\" Depends | tr ',' '\\n' | sed 's/^ *//; s/ .*//' | grep -xE 'libgl1|libegl1' | sort
  dpkg-deb -c \"$deb\" | grep -o './usr/share/doc/skyguard/copyright'" x
  ${CMAKE_BINARY_DIR}/deb-test ${CMAKE_BINARY_DIR})
set_tests_properties(cli.deb_package PROPERTIES LABELS cli
  PASS_REGULAR_EXPRESSION "^libegl1\nlibgl1\n./usr/share/doc/skyguard/copyright\n$")

# README.md lists the scenario commands exactly as the runner's table has them.
add_test(NAME cli.readme_scenario_commands COMMAND sh -c "
  \"$1\" --scenario-commands > \"$3.want\" &&
  sed -n '/^<!-- scenario commands: skyguard --scenario-commands -->$/,/^<!-- end of scenario commands -->$/p' \"$2\" |
    sed '1d;$d' > \"$3.have\" && diff \"$3.want\" \"$3.have\" && echo same" x
  $<TARGET_FILE:skyguard> ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_BINARY_DIR}/readme-scenario-commands)
set_tests_properties(cli.readme_scenario_commands PROPERTIES LABELS cli PASS_REGULAR_EXPRESSION "^same\n$")
# Replays through the program: varying steps replayed headless, a damaged replay naming the
# second it diverged, another version refused, bad files refused.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME cli.replays COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tests/app/replay_checks.py
  $<TARGET_FILE:skyguard> ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/cli-replays)
set_tests_properties(cli.replays PROPERTIES LABELS cli TIMEOUT 300 ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")
