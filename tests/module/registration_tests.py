import re
import subprocess
import unittest

import harness

WINE = [harness.ROOT / "scripts/wine", harness.BUILD]
LIBRARY = harness.windows_path(harness.BUILD / "bin/KVDataServices.dll")
FRAMEWORK = harness.windows_path(harness.BUILD / "bin/KVCommonFramework.dll")


def regsvr32(*options, library=LIBRARY, check=True):
    return subprocess.run(WINE + ["regsvr32", "/s", *options, library], check=check, stdin=subprocess.DEVNULL)


def snapshot():
    """Every key below HKLM\\Software with the lines of its values, from the file that Wine writes when it stops."""
    harness.tool(*WINE, "--stop")
    text = (harness.BUILD / "wine/system.reg").read_text().replace("\\\\", "\\")
    return dict(re.findall(r"^\[Software\\(.*)\] \d+\n(?:#.*\n)*((?:.+\n)*)", text, re.M))


class Registration(harness.TestCase):
    def test_unregistering_removes_all_that_registering_wrote(self):
        self.addCleanup(regsvr32)
        registered = snapshot()
        regsvr32("/u")
        left = snapshot()

        ours = re.compile(r"KVDataServices|Keva AG|IKVDS|IKVSearch|IInvokeTest|IMediaLibrary|9FCA2701|5B6B7FA0", re.I)
        self.assertEqual([key for key, values in left.items() if ours.search(key + values)], [])
        regsvr32("/u")
        regsvr32()
        regsvr32()
        again = snapshot()
        self.assertEqual([key for key in registered.keys() - left.keys() if again.get(key) != registered[key]], [])

        clsid = "{F1A27C42-3619-4FAB-AC14-56ABD6D86727}"
        for key, value in (
            (rf"CLSID\{clsid}", '@="KVDSMetaDataFactoryRegistry Class"'),
            (rf"CLSID\{clsid}", '"AppID"="{5B6B7FA0-1598-46B0-A586-96DA77C19844}"'),
            (rf"CLSID\{clsid}\InprocServer32", '"ThreadingModel"="Both"'),
            (rf"CLSID\{clsid}\TypeLib", '@="{13588D33-C949-4D27-B43A-66DA4B96E1FA}"'),
            (r"KVDataServices.KVDSMetaDataFactoryReg.1\CLSID", f'@="{clsid}"'),
            (r"KVDataServices.KVDSMetaDataFactoryRegis\CurVer", '@="KVDataServices.KVDSMetaDataFactoryReg.1"'),
            (r"AppID\KVDataServices.DLL", '"AppID"="{5B6B7FA0-1598-46B0-A586-96DA77C19844}"'),
            # Three classes share this cut ProgID; the last one registered keeps it.
            (r"KVDataServices.KVDSUriAccessProviderG.1\CLSID", '@="{1FBCF2DC-BCC3-48FE-8233-1B79F3F8655F}"'),
        ):
            self.assertIn(value, registered["Classes\\" + key])

    def test_unregistering_without_the_framework_fails_after_removing_the_classes_and_proxies(self):
        self.addCleanup(regsvr32)
        self.addCleanup(regsvr32, library=FRAMEWORK)
        regsvr32("/u", library=FRAMEWORK)
        self.assertNotEqual(regsvr32("/u", check=False).returncode, 0)

        left = snapshot()
        self.assertNotIn(r"Classes\CLSID\{F1A27C42-3619-4FAB-AC14-56ABD6D86727}", left)
        self.assertNotIn(r"Classes\Interface\{9FCA2701-0F30-41D1-B8EE-6BFBE33B183E}", left)
        self.assertNotIn(r"Classes\AppID\KVDataServices.DLL", left)


unittest.main()
