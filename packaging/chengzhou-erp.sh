#!/bin/sh
# Starts the client from its own folder, where it finds Database.bin, Reports/, Images/,
# Help/, Data/ and Backup/.
#
# [DefaultIME] IMEName of Database.bin names the input method the clerks type Chinese with.
# On Linux a program picks its input method bridge once, when it starts, from QT_IM_MODULE:
# a name with Fcitx or IBus in it chooses that bridge here; any other name (the Windows
# default 极品五笔输入法5.0 among them) leaves the desktop's own choice alone.
set -e
dir=/usr/lib/chengzhou-erp
ime=$(sed -n '/^\[DefaultIME\]/,/^\[/s/^IMEName=//p' "$dir/Database.bin" 2>/dev/null | head -n 1 | tr -d '\r' | tr 'A-Z' 'a-z') || ime=
case "$ime" in
*fcitx*)
    QT_IM_MODULE=fcitx
    export QT_IM_MODULE
    ;;
*ibus*)
    QT_IM_MODULE=ibus
    export QT_IM_MODULE
    ;;
esac
cd "$dir"
exec "$dir/erp" "$@"
