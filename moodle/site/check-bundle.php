<?php
// Says why the scenario activity refuses a bundle on upload, or "accepted".
// Usage: php check-bundle.php FILE   (run from the site's folder)

define('CLI_SCRIPT', true);

require(getcwd() . '/config.php');

$file = $argv[1] ?? '';
if (!is_readable($file)) {
    fwrite(STDERR, "check-bundle: give a readable file\n");
    exit(2);
}
echo (\mod_tamberol\bundle::refusal($file) ?? 'accepted') . "\n";
