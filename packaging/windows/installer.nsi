; The Windows installer of the VST3 bundle: puts it where every VST3 host on Windows looks
; (Common Files\VST3) and registers an uninstaller in Windows' list of programs. Built by the
; Windows tree's `windows_installer` target, which passes the values below from the build.
;
;   makensis -DPRODUCT=... -DPUBLISHER=... -DVERSION=... -DBUNDLE=<built .vst3 folder>
;            -DOUTFILE=<setup.exe> installer.nsi

; A 64-bit installer: the plug-in is for 64-bit hosts only, and a 64-bit stub runs where no
; 32-bit layer is installed (Wine without wine32, say).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define APP_DIR "$PROGRAMFILES64\${PUBLISHER}\${PRODUCT}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$COMMONFILES64\VST3"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} VST3 installer"
VIAddVersionKey "LegalCopyright" "${PUBLISHER}"

Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
    SetRegView 64
FunctionEnd

Function un.onInit
    SetRegView 64
FunctionEnd

Section "VST3 plug-in"
    SetOutPath "$INSTDIR\${PRODUCT}.vst3\Contents\x86_64-win"
    File "${BUNDLE}\Contents\x86_64-win\${PRODUCT}.vst3"
    SetOutPath "$INSTDIR\${PRODUCT}.vst3\Contents\Resources"
    File "${BUNDLE}\Contents\Resources\moduleinfo.json"

    SetOutPath "${APP_DIR}"
    WriteUninstaller "${APP_DIR}\uninstall.exe"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} (VST3)"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR\${PRODUCT}.vst3"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"${APP_DIR}\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"${APP_DIR}\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    StrCmp $0 "" 0 +2
        StrCpy $0 "$COMMONFILES64\VST3\${PRODUCT}.vst3"

    Delete "$0\Contents\x86_64-win\${PRODUCT}.vst3"
    Delete "$0\Contents\Resources\moduleinfo.json"
    RMDir "$0\Contents\x86_64-win"
    RMDir "$0\Contents\Resources"
    RMDir "$0\Contents"
    RMDir "$0"
    ; The shared VST3 folder only if nothing else is in it (then the install made it).
    RMDir "$COMMONFILES64\VST3"

    DeleteRegKey HKLM "${UNINSTALL_KEY}"

    Delete "${APP_DIR}\uninstall.exe"
    RMDir "${APP_DIR}"
    RMDir "$PROGRAMFILES64\${PUBLISHER}"
SectionEnd
