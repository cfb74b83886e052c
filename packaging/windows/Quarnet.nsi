; The Windows setup program: Quarnet.exe and quarnet-cli.exe into C:\VR (or
; another folder), a Start-menu entry and a desktop shortcut that start the
; tool in that folder, an entry in "Apps and features", silent for scripts:
;   Quarnet-VERSION-windows-ARCH-setup.exe /S [/D=FOLDER]   (/D last, unquoted)
;   "FOLDER\uninstall.exe" /S
; Quarnet.ini is the station's data: never installed, replaced or removed.
;
; makensis -INPUTCHARSET UTF8 -DVERSION=1.2.3 -DPROGRAMS=DIR -DOUTFILE=FILE
;          [-DPUBLISHER=NAME] [-DARCH=x64|x86] Quarnet.nsi
; PROGRAMS is the one folder the programs and README.txt are taken from
; (absolute: makensis works in the folder of this script).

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
; The setup program is of the programs' kind: a 64-bit one writes the 64-bit
; registry view and names the 64-bit folders, as the programs see them.
!if "${ARCH}" == "x64"
  Target amd64-unicode
!else
  Target x86-unicode
!endif

!define PRODUCT "Quarnet配置工具"
!define MONITORED_FOLDER "C:\VR"
; In the setup program's own registry view, where InstallDirRegKey reads it
; for an upgrade; "Apps and features" lists both views.
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quarnet"
!define SHORTCUT "${PRODUCT}.lnk"

!include "MUI2.nsh"
!include "LogicLib.nsh"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; An earlier install is upgraded where it is; a first one goes where the
; monitoring system reads Quarnet.ini.
InstallDir "${MONITORED_FOLDER}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} 安装程序"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "../../res/win32/Quarnet.ico"
!define MUI_UNICON "../../res/win32/Quarnet.ico"
!define MUI_ABORTWARNING
!define MUI_DIRECTORYPAGE_TEXT_TOP "监控系统读取 ${MONITORED_FOLDER}\Quarnet.ini，所以程序默认安装到 ${MONITORED_FOLDER}，从开始菜单或桌面快捷方式启动时编辑的就是该文件夹中的 Quarnet.ini。已有的 Quarnet.ini（站点资料）不会被改动。"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE CheckFolder
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "将删除 Quarnet.exe、quarnet-cli.exe 和快捷方式。Quarnet.ini（站点资料）保留在原处。"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "SimpChinese"

; Another folder is the operator's choice, but the monitoring system will not
; see what the tool writes there.
Function CheckFolder
  ${If} $INSTDIR != "${MONITORED_FOLDER}"
  ${AndIf} $INSTDIR != "${MONITORED_FOLDER}\"
    MessageBox MB_OKCANCEL|MB_ICONEXCLAMATION "监控系统只读取 ${MONITORED_FOLDER}\Quarnet.ini。安装到 $INSTDIR 后，程序修改的是 $INSTDIR\Quarnet.ini，监控系统读不到。$\r$\n$\r$\n仍然安装到这个文件夹吗？" /SD IDOK IDOK +2
    Abort
  ${EndIf}
FunctionEnd

Section "Quarnet"
  SetShellVarContext all
  ; The working folder of the shortcuts created below.
  SetOutPath "$INSTDIR"
  ; Replaced in place on an upgrade; Quarnet.ini is no file of the package.
  SetOverwrite on
  File "${PROGRAMS}/Quarnet.exe"
  File "${PROGRAMS}/quarnet-cli.exe"
  File "${PROGRAMS}/README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${SHORTCUT}" "$INSTDIR\Quarnet.exe" "" "$INSTDIR\Quarnet.exe" 0
  CreateShortcut "$DESKTOP\${SHORTCUT}" "$INSTDIR\Quarnet.exe" "" "$INSTDIR\Quarnet.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Quarnet.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the package installed goes; the folder stays while anything else
; (Quarnet.ini above all) is in it.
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
