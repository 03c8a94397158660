# The layering of the source tree, checked on every test run:
#   cmake -DROOT=<source folder> -P check_includes.cmake
# Fails, naming each file and include, when
# - a subsystem folder includes another subsystem's files other than its
#   public interface (the subsystems reach each other through
#   framework/services.h and the headers listed below),
# - the framework includes a subsystem or the model,
# - the numerics library includes anything above the run time,
# - a folder outside the model includes the model's shared headers,
# - one of the model's folders includes a folder above it: the data (with the
#   simulation design the set-up makes) lie below the likelihood, the
#   likelihood below the simulation, the simulation below the summary, the
#   summary below the bootstrap,
# - anything but the Qt layer (platform/forms) and the program (app) includes
#   a file of the Qt layer or a Qt header,
# - the model's computation (a file of the model's folders that is neither a
#   window, frm*, nor the data subsystem's installed interface) or the
#   algorithm data file's reader includes the main menu or the initialisation
#   window: they reach both through the menu port (App::Menus).
# - a file of the subsystems or the framework that is no window (frm*)
#   includes a window header (frm*.h), unless it is listed below with the
#   reason it drives windows: the computation reaches the windows around it
#   through the menu port and the status port (App::Menus, App::Status) and
#   its callbacks. app/ and bench/ (which drives windows by design) are not
#   checked.
if(NOT ROOT)
  message(FATAL_ERROR "ROOT not set")
endif()

set(subsystems
  model/data model/likelihood model/simulation model/summary model/bootstrap
  minimisers plots evaluation priors multimodel)

# The public interface of a subsystem: what another subsystem may include.
set(public_model/data model/data/model_data.h model/data/hypotheses.h
  # The set-up makes the simulation design; the simulation's tests and text read it.
  model/data/design.h)
# The bootstrap takes the summary's survival probabilities and reports in its window.
set(public_model/summary model/summary/summary.h model/summary/frmSummary.h)
# The goodness-of-fit randomisation draws counts as the simulator does.
set(public_model/simulation model/simulation/simulate.h)
set(public_minimisers minimisers/search_core.h minimisers/state.h minimisers/objective.h)
# The simulator walks the broods as the likelihood's passes do.
set(public_model/likelihood model/likelihood/likelihood.h model/likelihood/passes.h
  model/likelihood/caches.h model/likelihood/visit_run.h)

# The windows the computation reaches only through the menu port, and the
# files besides the model's windows that may include them.
set(menu_windows framework/frmMenu.h model/data/frmInitialize.h)
set(menu_windows_adapters model/data/standins.cpp)
set(menu_port_only framework/alg_file.cpp)

# The files besides the windows that drive windows (each: why), and so may
# include window headers. Nothing else of the subsystems or the framework
# may: a core, a reader, a writer or a report text includes none.
set(window_drivers
  # The installed interfaces and stand-ins: they open their subsystem's windows.
  evaluation/standins.cpp framework/standin.cpp minimisers/install.cpp
  model/bootstrap/install.cpp model/data/standins.cpp multimodel/install.cpp
  priors/install.cpp
  # The menu's commands and the evaluations' dialogues with their windows'
  # callbacks (progress panes, status bars, stop buttons, tables).
  evaluation/bayes_evaluation.cpp evaluation/covariance.cpp evaluation/eval_tables.cpp
  evaluation/ml_evaluation.cpp evaluation/ml_links.cpp
  # The searches' and the one function call's progress windows.
  minimisers/marquardt_report.cpp minimisers/marquardt_run.cpp minimisers/one_function.cpp
  minimisers/simplex_run.cpp
  # The summary window, the simulation's abort window and the worksheet chooser.
  model/summary/summary_service.cpp model/simulation/service.cpp model/data/excel_convert.cpp
  # The plot windows' drawing.
  plots/bivar_plot.cpp plots/dist_plot.cpp plots/plotting.cpp plots/xy_plot.cpp
  # The priors windows' dialogues and profile plot; the priors file's name
  # on the status bar.
  priors/prior_dialogs.cpp priors/prior_profile.cpp priors/prior_file.cpp
  # The algorithm editor's opening; the algorithm file's and the constant
  # box's status bar; the menu's version label (the menu's load sets it).
  framework/algo_editor.cpp framework/alg_file.cpp framework/cov_constant.cpp
  framework/model_entry.cpp)

# The model's folders from the bottom up: a folder includes only those before it.
set(model_order model/data model/likelihood model/simulation model/summary model/bootstrap)

function(owner_of path out)
  set(found "")
  foreach(s ${subsystems} framework numerics)
    string(FIND "${path}" "${s}/" at)
    if(at EQUAL 0)
      set(found ${s})
      break()
    endif()
  endforeach()
  if(NOT found)
    string(REGEX MATCH "^model/[^/]+$" modelShared "${path}")
    if(modelShared)
      set(found model)
    endif()
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(problems "")
foreach(folder ${subsystems} framework numerics platform/runtime)
  file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${ROOT}/${file} qtLines REGEX "^[ \t]*#[ \t]*include[ \t]*<Q")
    foreach(line ${qtLines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>.*$" "\\1" inc "${line}")
      list(APPEND problems "${file} includes the Qt header <${inc}>")
    endforeach()
    file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" inc "${line}")
      owner_of("${inc}" target)
      set(bad FALSE)
      list(FIND model_order "${folder}" fromLevel)
      list(FIND model_order "${target}" toLevel)
      if(inc MATCHES "^platform/forms/")
        set(bad TRUE)
      elseif(folder STREQUAL "platform/runtime")
        if(NOT inc MATCHES "^platform/runtime/" AND inc MATCHES "/")
          set(bad TRUE)
        endif()
      elseif(folder STREQUAL "numerics")
        if(NOT target STREQUAL "numerics" AND NOT inc MATCHES "^platform/runtime/")
          set(bad TRUE)
        endif()
      elseif(folder STREQUAL "framework")
        if(target AND NOT target STREQUAL "framework" AND NOT target STREQUAL "numerics")
          set(bad TRUE)
        endif()
      elseif(target STREQUAL "model")
        if(NOT folder MATCHES "^model/")
          set(bad TRUE)
        endif()
      elseif(target AND NOT target STREQUAL folder AND NOT target STREQUAL "framework"
             AND NOT target STREQUAL "numerics")
        list(FIND public_${target} "${inc}" listed)
        if(listed EQUAL -1)
          set(bad TRUE)
        elseif(fromLevel GREATER -1 AND toLevel GREATER fromLevel)
          set(bad TRUE)
        endif()
      endif()
      list(FIND menu_windows "${inc}" menuWindow)
      if(menuWindow GREATER -1)
        get_filename_component(name "${file}" NAME)
        list(FIND menu_windows_adapters "${file}" adapter)
        list(FIND menu_port_only "${file}" portOnly)
        if(portOnly GREATER -1)
          set(bad TRUE)
        elseif(folder MATCHES "^model/" AND NOT name MATCHES "^frm" AND adapter EQUAL -1)
          set(bad TRUE)
        endif()
      endif()
      get_filename_component(incName "${inc}" NAME)
      get_filename_component(fileName "${file}" NAME)
      if(incName MATCHES "^frm.*\\.h$" AND NOT fileName MATCHES "^frm"
         AND NOT folder STREQUAL "platform/runtime")
        list(FIND window_drivers "${file}" driver)
        if(driver EQUAL -1)
          set(bad TRUE)
        endif()
      endif()
      if(bad)
        list(APPEND problems "${file} includes ${inc}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Includes across the layers:\n  ${text}")
endif()
