#!/usr/bin/env bash
# Runs the machine's item tests with SMBIOS tables that Wine builds from a
# /sys/class/dmi/id of our own: in a mount namespace of its own, a tmpfs
# over /sys/class holds the DMI files below, and a copy of the test prefix
# (items-prefix.sh) whose server starts inside.  The copy's system folder
# also holds the WMI that never answers (tests/fixtures' wbemprox.dll, where
# WbemLocator's InprocServer32 names it: system32\wbem),
# which only a program given the DLL override loads.  ZKR_DMI=fixture tells
# the tests where they run.
# unshare needs root (as in CI); elsewhere the tests are skipped, saying so.
#   items-dmi.sh PROGRAM.exe
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
program=$1

if [ "$(id -u)" != 0 ] || ! unshare -m --propagation private true 2>/dev/null; then
    echo "SKIPPED: the firmware table tests need root (unshare -m)"
    exit 0
fi

# The shared prefix, its server and the display are made out here, so that
# nothing shared is ever started inside the namespace.
"$root/scripts/wine-run" "$program" --gtest_list_tests >/dev/null

fixtures=$(mktemp)
trap 'rm -f "$fixtures"' EXIT
cat > "$fixtures" <<FIXTURES
#!/usr/bin/env bash
cp "${ZKR_FIXTURE_DIR:?}/wbemprox.dll" "\$1/drive_c/windows/system32/wbem/wbemprox.dll"
FIXTURES
chmod +x "$fixtures"

ZKR_DMI=fixture ZKR_SHARED_PREFIX_READY=1 ZKR_PREFIX_FIXTURES=$fixtures \
    unshare -m --propagation private -- bash -s "$here/items-prefix.sh" "$program" <<'SCRIPT'
set -euo pipefail
mount -t tmpfs none /sys/class
dmi=/sys/class/dmi/id
mkdir -p "$dmi"
while IFS='=' read -r name value; do
    printf '%s\n' "$value" > "$dmi/$name"
done <<'VALUES'
sys_vendor=FUJITSU
product_name=FMV-D5350
product_version=1.0 Rev.B
product_serial=R8Z01234
product_sku=FMVD5350SKU
product_family=ESPRIMO
product_uuid=4c4c4544-0042-3510-8052-b4c04f4b4e32
bios_vendor=FUJITSU // Phoenix Technologies Ltd.
bios_version=V4.6.5.4 R1.11.0 for D3230-A1x
bios_date=03/14/2019
board_vendor=FUJITSU
board_name=D3230-A1
board_serial=38409421
chassis_type=3
chassis_asset_tag=ZKR-ASSET-7
chassis_vendor=FUJITSU
VALUES
exec "$@"
SCRIPT
