# The core's layers, lowest first, each a static library linking only the
# layer below it (and through it every lower one), so that a call that runs up
# the order fails to link in the executables of the lower layers (their tests).
# The order is the one of the table in docs/architecture.md; the include check
# (tests/layers) reads it from there. Every source is listed here by name: a
# new file is added to its layer's list.
set(TWK208_LAYERS base text sheet data file clone print tools app lint)

# The operating-system side comes in two files side by side: *Posix*.cpp for
# Linux, *Win.cpp for Windows; the build takes the one for its target.
set(TWK208_base_SOURCES
  AppSettings.cpp AtomicFilePosix.cpp AtomicFileWin.cpp Csv.cpp Dialogs.cpp Fatal.cpp
  FileAccess.cpp FileAccessPosix.cpp FileAccessWin.cpp LoopTimerService.cpp PlatformPosix.cpp PlatformWin.cpp
  SettingsBackend.cpp SingleInstancePosix.cpp SingleInstanceWin.cpp TimerService.cpp)
set(TWK208_text_SOURCES
  CodePage.cpp FillText.cpp HelpFile.cpp NameTable.cpp ResourceFolder.cpp ResourceKeys.cpp
  TextStore.cpp)
set(TWK208_sheet_SOURCES
  Canvas.cpp CellAccess.cpp CellActions.cpp CellIndex.cpp CellMarkup.cpp CellPainter.cpp
  ColumnWidths.cpp Fonts.cpp GridController.cpp GridModel.cpp Labels.cpp MenuBuilder.cpp MessageBus.cpp
  PopupPlacement.cpp RecordingCanvas.cpp Sheet.cpp)
set(TWK208_data_SOURCES
  ChangeHistory.cpp ChangeSteps.cpp ChannelSheet.cpp Codecs.cpp DataCells.cpp DocumentHooks.cpp
  EepromImage.cpp
  IndexedSelectionLists.cpp ItemRecord.cpp LabelHandler.cpp MarineAdvice.cpp MarineRules.cpp
  NameChars.cpp Normalize.cpp RowOperation.cpp SheetCsv.cpp TreeSheets.cpp Validation.cpp
  ValidationReport.cpp)
set(TWK208_file_SOURCES
  CloneFile.cpp CloneOpen.cpp Document.cpp InitialImage.cpp)
set(TWK208_clone_SOURCES
  CloneBackups.cpp CloneCommandKeys.cpp PortDiagnosis.cpp PortFactsWin.cpp PosixPortFacts.cpp
  PosixSerialDevice.cpp PosixSerialPorts.cpp SerialDeviceWin.cpp SerialPorts.cpp
  SerialPortsWin.cpp SerialTrace.cpp cmcBuff.cpp cmcCloneControl.cpp cmcCloneEngine.cpp
  cmcPort.cpp cmcTask.cpp)
set(TWK208_print_SOURCES
  Pagination.cpp PdfFontMetrics.cpp PdfWriter.cpp PrintLayout.cpp PrintObject.cpp
  PrintPreview.cpp)
set(TWK208_tools_SOURCES
  BitField.cpp DebugCompare.cpp DebugWindows.cpp)
set(TWK208_app_SOURCES
  DialogPlacement.cpp HelpCommands.cpp MainFrame.cpp MakerMode.cpp ModelSelection.cpp WindowPlacement.cpp)
set(TWK208_lint_SOURCES
  Lint.cpp LintCellTexts.cpp LintDuplicates.cpp LintFiles.cpp LintHelpFile.cpp
  LintHelpTables.cpp LintKeys.cpp LintPrint.cpp LintSheets.cpp RequiredKeys.cpp)

# twk208_add_layers(SUFFIX s [UPTO layer] [OPTIONS compile options...])
# Adds twk208_<layer><s> for the layers from base up to UPTO (default: all).
# The data layer compiles in the marine facts: the target twk208_generated
# must exist (src/CMakeLists.txt), and TWK208_GENERATED_DIR name its folder.
function(twk208_add_layers)
  cmake_parse_arguments(L "" "SUFFIX;UPTO" "OPTIONS" ${ARGN})
  set(below "")
  foreach(layer ${TWK208_LAYERS})
    set(srcs ${TWK208_${layer}_SOURCES})
    if(WIN32)
      list(FILTER srcs EXCLUDE REGEX "Posix[^/]*\\.cpp$")
    else()
      list(FILTER srcs EXCLUDE REGEX "Win\\.cpp$")
    endif()
    list(TRANSFORM srcs PREPEND ${CMAKE_SOURCE_DIR}/src/${layer}/)
    set(lib twk208_${layer}${L_SUFFIX})
    if(NOT srcs)  # a layer with no sources yet stands for the ones below
      add_library(${lib} INTERFACE)
      target_link_libraries(${lib} INTERFACE ${below})
    else()
      add_library(${lib} STATIC ${srcs})
      target_compile_options(${lib} PRIVATE ${L_OPTIONS})
      if(below)
        target_link_libraries(${lib} PUBLIC ${below})
      else()
        target_include_directories(${lib} PUBLIC ${CMAKE_SOURCE_DIR}/src)
        target_compile_definitions(${lib} PUBLIC TWK208_VERSION="${PROJECT_VERSION}")
        if(WIN32)
          target_link_libraries(${lib} PUBLIC shell32 ole32)  # command line, known folders
        endif()
      endif()
      if(layer STREQUAL "data")
        target_include_directories(${lib} PRIVATE ${TWK208_GENERATED_DIR})
        add_dependencies(${lib} twk208_generated)
      endif()
    endif()
    set(below ${lib})
    if(layer STREQUAL "${L_UPTO}")
      break()
    endif()
  endforeach()
endfunction()
