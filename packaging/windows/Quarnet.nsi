; The Windows setup program: Quarnet.exe, quarnet-cli.exe and the uninstaller
; under Program Files, where only administrators may change them; the
; station's data folder (C:\VR, where the monitoring system reads
; Quarnet.ini) made when missing and writable by every user of the PC; a
; Start-menu entry and a desktop shortcut that start the tool from Program
; Files in the data folder; one entry in "Apps and features"; silent for
; scripts:
;   Quarnet-VERSION-windows-ARCH-setup.exe /S [/DATA=FOLDER] [/D=PROGRAMS]
;   "PROGRAMS\uninstall.exe" /S
; (/D= last and unquoted, as NSIS reads it.) Quarnet.ini and whatever else is
; in the data folder are the station's: never installed, replaced or removed.
; An earlier install, programs in the data folder as the first release put
; them or the other architecture's, is found through its uninstall entry and
; its programs, uninstaller and entry removed without running anything of it.
;
; makensis -INPUTCHARSET UTF8 -DVERSION=1.2.3 -DPROGRAMS=DIR -DOUTFILE=FILE
;          [-DPUBLISHER=NAME] [-DARCH=x64|x86] [-DSTUB=amd64-unicode] Quarnet.nsi
; PROGRAMS is the one folder the programs and README.txt are taken from
; (absolute: makensis works in the folder of this script). STUB, the setup
; program's own kind, is ARCH's unless given: the installer test builds the
; x86 setup program with a 64-bit one where no 32-bit Wine runs, which then
; does what the x86 one does on a 64-bit Windows.

Unicode true
SetCompressor /SOLID lzma
; A program that cannot be replaced (still running) fails the setup, silent
; or not, rather than leave the old one in place unsaid.
AllowSkipFiles off
RequestExecutionLevel admin
ManifestDPIAware true

!ifndef VERSION
  !error "VERSION is not defined"
!endif
!ifndef PROGRAMS
  !error "PROGRAMS (the folder of the programs) is not defined"
!endif
!ifndef OUTFILE
  !error "OUTFILE is not defined"
!endif
!ifndef PUBLISHER
  !define PUBLISHER "Quarnet"
!endif
!ifndef ARCH
  !define ARCH "x64"
!endif
; The programs' kind names the registry view and the Program Files they
; belong to: a 64-bit Windows keeps 32-bit programs apart.
!if "${ARCH}" == "x64"
  !define /ifndef STUB "amd64-unicode"
  !define OWN_VIEW 64
  !define OTHER_VIEW 32
  !define PROGRAM_FOLDER "$PROGRAMFILES64\Quarnet"
!else
  !define /ifndef STUB "x86-unicode"
  !define OWN_VIEW 32
  !define OTHER_VIEW 64
  !define PROGRAM_FOLDER "$PROGRAMFILES32\Quarnet"
!endif
Target ${STUB}

!define PRODUCT "Quarnet配置工具"
!define MONITORED_FOLDER "C:\VR"
; The one entry of the product, in the registry view of the programs it
; installed; the other view's is an earlier install of the other kind.
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quarnet"
!define SHORTCUT "${PRODUCT}.lnk"
; Users (S-1-5-32-545), that is every account of the PC: Modify on the data
; folder and, inherited, on the files made in it, so an operator can replace
; Quarnet.ini, as every save does. The program folder: full control for
; SYSTEM (S-1-5-18) and Administrators (S-1-5-32-544), read and run for
; Users, whatever folder /D= named.
!define DATA_RIGHTS "*S-1-5-32-545:(OI)(CI)M"
!define PROGRAM_RIGHTS "*S-1-5-18:(OI)(CI)F *S-1-5-32-544:(OI)(CI)F *S-1-5-32-545:(OI)(CI)RX"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "WordFunc.nsh"
!include "x64.nsh"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; The trailing separator keeps the folder page from appending "Quarnet" to a
; data folder chosen with "Browse"; .onInit takes it off again.
InstallDir "${PROGRAM_FOLDER}\"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} 安装程序"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PUBLISHER}"

; The station's data folder: the folder page's, /DATA='s, or the earlier
; install's.
Var DataDir
; 1 on a 64-bit Windows, which has the other registry view.
Var Windows64

!define MUI_ICON "../../res/win32/Quarnet.ico"
!define MUI_UNICON "../../res/win32/Quarnet.ico"
!define MUI_ABORTWARNING
!define MUI_DIRECTORYPAGE_VARIABLE $DataDir
!define MUI_PAGE_HEADER_TEXT "选择站点资料文件夹"
!define MUI_PAGE_HEADER_SUBTEXT "监控系统读取的 Quarnet.ini 所在的文件夹。"
!define MUI_DIRECTORYPAGE_TEXT_TOP "请选择站点资料（Quarnet.ini）所在的文件夹。监控系统读取 ${MONITORED_FOLDER}\Quarnet.ini，所以默认是 ${MONITORED_FOLDER}；从开始菜单或桌面快捷方式启动时编辑的就是该文件夹中的 Quarnet.ini。程序安装在 $INSTDIR。已有的 Quarnet.ini（站点资料）不会被改动。"
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "站点资料文件夹"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE CheckFolder
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "启动Quarnet配置工具"
!define MUI_FINISHPAGE_RUN_FUNCTION StartTool
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "将删除 Quarnet.exe、quarnet-cli.exe 和快捷方式。Quarnet.ini（站点资料）和所在文件夹保留在原处。"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "SimpChinese"

; A folder as one spelling: no trailing separator (but a drive's root keeps
; its own), so that a second run shows and stores what the first did.
!macro FolderWithoutSeparator VAR
  ${Do}
    StrLen $R9 ${VAR}
    ${If} $R9 <= 3
      ${Break}
    ${EndIf}
    StrCpy $R8 ${VAR} 1 -1
    ${If} $R8 != "\"
    ${AndIf} $R8 != "/"
      ${Break}
    ${EndIf}
    StrCpy ${VAR} ${VAR} -1
  ${Loop}
!macroend

; An argument for the command line that ends in a separator only as a
; drive's root does: "D:\." there, as a quote after "\" would be taken as text.
!macro QuotableFolder VAR FOLDER
  StrCpy ${VAR} "${FOLDER}"
  StrCpy $R8 ${VAR} 1 -1
  ${If} $R8 == "\"
    StrCpy ${VAR} "${VAR}."
  ${EndIf}
!macroend

; Whether the system has two registry views, told once for both kinds of
; setup program (a 64-bit one only ever runs on a 64-bit Windows).
!macro FindWindows64
  !if ${NSIS_PTR_SIZE} > 4
    StrCpy $Windows64 1
  !else
    StrCpy $Windows64 0
    ${If} ${RunningX64}
      StrCpy $Windows64 1
    ${EndIf}
  !endif
!macroend

Function .onInit
  !insertmacro FindWindows64
  !insertmacro FolderWithoutSeparator $INSTDIR
  !if "${ARCH}${NSIS_PTR_SIZE}" == "x868"
    ; A 64-bit setup program of the 32-bit programs (STUB) names its own
    ; Program Files; theirs is the other.
    ${If} $INSTDIR == "${PROGRAM_FOLDER}"
      ReadEnvStr $R0 "ProgramFiles(x86)"
      StrCpy $INSTDIR "$R0\Quarnet"
    ${EndIf}
  !endif
  ; The data folder of an earlier install: the one it names, or, for the
  ; first release, the folder of its programs, which was the data folder.
  StrCpy $DataDir ""
  SetRegView ${OWN_VIEW}
  ReadRegStr $DataDir HKLM "${UNINSTALL_KEY}" "DataFolder"
  ${If} $DataDir == ""
  ${AndIf} $Windows64 == 1
    SetRegView ${OTHER_VIEW}
    ReadRegStr $DataDir HKLM "${UNINSTALL_KEY}" "DataFolder"
  ${EndIf}
  ${If} $DataDir == ""
    SetRegView ${OWN_VIEW}
    ReadRegStr $DataDir HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${EndIf}
  ${If} $DataDir == ""
  ${AndIf} $Windows64 == 1
    SetRegView ${OTHER_VIEW}
    ReadRegStr $DataDir HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${EndIf}
  SetRegView ${OWN_VIEW}
  ${If} $DataDir == ""
    StrCpy $DataDir "${MONITORED_FOLDER}"
  ${EndIf}
  ; No path holds a quote: without them, /DATA="D:\a b" and "/DATA=D:\a b"
  ; (as a script's quoting of one argument gives it) read alike.
  ${GetParameters} $R0
  ${WordReplace} $R0 '"' "" "+" $R0
  ClearErrors
  ${GetOptions} $R0 "/DATA=" $R1
  ${IfNot} ${Errors}
    StrCpy $DataDir $R1
  ${EndIf}
  !insertmacro FolderWithoutSeparator $DataDir
FunctionEnd

; Another folder is the operator's choice, but the monitoring system will not
; see what the tool writes there. The programs' folder is no data folder: it
; is one only administrators may change.
Function CheckFolder
  !insertmacro FolderWithoutSeparator $DataDir
  ${If} $DataDir == $INSTDIR
    MessageBox MB_ICONSTOP "站点资料不能放在程序文件夹 $INSTDIR 中：只有管理员能修改那里的文件。" /SD IDOK
    Abort
  ${EndIf}
  ${If} $DataDir != "${MONITORED_FOLDER}"
    MessageBox MB_OKCANCEL|MB_ICONEXCLAMATION "监控系统只读取 ${MONITORED_FOLDER}\Quarnet.ini。站点资料放在 $DataDir 时，程序修改的是 $DataDir\Quarnet.ini，监控系统读不到。$\r$\n$\r$\n仍然使用这个文件夹吗？" /SD IDOK IDOK +2
    Abort
  ${EndIf}
FunctionEnd

; Started from the finish page as the shortcuts start it.
Function StartTool
  SetOutPath "$DataDir"
  Exec '"$INSTDIR\Quarnet.exe"'
FunctionEnd

; Runs a system command, telling in the log (and, but for a silent run, in
; a box) when it failed.
!macro RunTool WHAT COMMAND
  nsExec::ExecToLog '${COMMAND}'
  Pop $R0
  ${If} $R0 != 0
    DetailPrint "${WHAT}：$R0"
    MessageBox MB_ICONEXCLAMATION "${WHAT}（$R0）。" /SD IDOK
    SetErrorLevel 2
  ${EndIf}
!macroend

; The files an install of ours leaves in FOLDER, removed without running any
; of them; the folder too once empty, unless it is the data folder.
!macro RemovePrograms FOLDER
  Delete "${FOLDER}\Quarnet.exe"
  Delete "${FOLDER}\quarnet-cli.exe"
  Delete "${FOLDER}\README.txt"
  Delete "${FOLDER}\uninstall.exe"
  ${If} "${FOLDER}" != $DataDir
    RMDir "${FOLDER}"
  ${EndIf}
!macroend

; An earlier install in the view VIEW, whatever its kind or folder: its
; programs go (unless they are where this install's go) and so does its
; entry, when it is the other kind's.
!macro RemoveEarlier VIEW
  SetRegView ${VIEW}
  ReadRegStr $R1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  !insertmacro FolderWithoutSeparator $R1
  ${If} $R1 != ""
  ${AndIf} $R1 != $INSTDIR
    DetailPrint "删除早先安装的程序：$R1"
    !insertmacro RemovePrograms $R1
  ${EndIf}
  ${If} ${VIEW} != ${OWN_VIEW}
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ${EndIf}
  SetRegView ${OWN_VIEW}
!macroend

Section "Quarnet"
  SetShellVarContext all
  ${If} $DataDir == $INSTDIR
    MessageBox MB_ICONSTOP "站点资料不能放在程序文件夹 $INSTDIR 中：只有管理员能修改那里的文件。" /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}

  !insertmacro RemoveEarlier ${OWN_VIEW}
  ${If} $Windows64 == 1
    !insertmacro RemoveEarlier ${OTHER_VIEW}
  ${EndIf}
  Delete "$SMPROGRAMS\${SHORTCUT}"
  Delete "$DESKTOP\${SHORTCUT}"

  ; The rights that keep the programs the administrators', given to their
  ; folder before the programs go in.
  SetOutPath "$INSTDIR"
  !insertmacro QuotableFolder $R2 $INSTDIR
  !insertmacro RunTool "未能设置程序文件夹的权限" '"$SYSDIR\icacls.exe" "$R2" /inheritance:r /grant:r ${PROGRAM_RIGHTS}'
  SetOverwrite on
  File "${PROGRAMS}/Quarnet.exe"
  File "${PROGRAMS}/quarnet-cli.exe"
  File "${PROGRAMS}/README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The data folder, made when missing, and writable by every user.
  CreateDirectory "$DataDir"
  !insertmacro QuotableFolder $R2 $DataDir
  !insertmacro RunTool "未能允许所有用户修改 $DataDir 中的站点资料" '"$SYSDIR\icacls.exe" "$R2" /grant ${DATA_RIGHTS}'

  ; The working folder of the shortcuts created below.
  SetOutPath "$DataDir"
  CreateShortcut "$SMPROGRAMS\${SHORTCUT}" "$INSTDIR\Quarnet.exe" "" "$INSTDIR\Quarnet.exe" 0
  CreateShortcut "$DESKTOP\${SHORTCUT}" "$INSTDIR\Quarnet.exe" "" "$INSTDIR\Quarnet.exe" 0

  ${GetSize} "$INSTDIR" "/S=0K" $R3 $R4 $R5
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Quarnet.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DataFolder" "$DataDir"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $R3
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
  SetRegView ${OWN_VIEW}
FunctionEnd

; Only what the package installed goes; the data folder stays as it is,
; Quarnet.ini and all.
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${SHORTCUT}"
  Delete "$DESKTOP\${SHORTCUT}"
  Delete "$INSTDIR\Quarnet.exe"
  Delete "$INSTDIR\quarnet-cli.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
