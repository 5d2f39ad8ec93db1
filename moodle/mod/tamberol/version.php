<?php
// This file is part of the Vontra training application's Moodle plug-ins.
//
// This program is free software: you can redistribute it and/or modify
// it under the terms of the GNU General Public License as published by
// the Free Software Foundation, either version 3 of the License, or
// (at your option) any later version.

/**
 * Version details of the scenario activity.
 *
 * @package    mod_tamberol
 * @license    http://www.gnu.org/copyleft/gpl.html GNU GPL v3 or later
 */

defined('MOODLE_INTERNAL') || die();

$plugin->component = 'mod_tamberol';
$plugin->version   = 2026121500;
$plugin->release   = '1.0';
$plugin->requires  = 2024041600;    // Moodle 4.4.
$plugin->maturity  = MATURITY_STABLE;
$plugin->dependencies = ['tool_mobile' => 2024041600];
