function test_registry()
  % Devices open by name on first use, stay cached, and every failure to open leaves its full stack.
  tt = getenv('VELMORA_TT_NODB');
  broken = getenv('VELMORA_BROKEN_NODB');

  velmora(int16(3), tt);
  before = openings(tt);
  velmora(int16(2), tt);
  check_ok('tag 2 opens TangoTest');
  velmora(int16(2), tt);
  v = velmora(int16(5), tt, 'double_scalar');
  check_ok('a later handler on the open device succeeds');
  check_equal('opening twice and using it queried the commands once', openings(tt, before), 1);

  % Another spelling is another entry with its own proxy.
  other = strrep(tt, 'sys/tg_test/1', 'SYS/TG_TEST/1');
  before = openings(tt);
  velmora(int16(2), other);
  check_ok('the upper-case spelling opens');
  check_equal('the upper-case spelling opened a second proxy', openings(tt, before), 1);

  % Closing forgets the device; the next use opens it again.
  before = openings(tt);
  velmora(int16(3), tt);
  check_ok('tag 3 closes');
  v = velmora(int16(5), tt, 'double_scalar');
  check_equal('a read after tag 3 opened the device again', openings(tt, before), 1);
  velmora(int16(3), 'never/opened/device');
  check_ok('closing a device never opened is silent');

  % '*' closes every open device: each opens again on its next use.
  fix = getenv('VELMORA_FIX_NODB');
  velmora(int16(2), tt);
  velmora(int16(2), fix);
  before_tt = openings(tt);
  before_fix = openings(fix);
  velmora(int16(3), '*');
  check_ok('tag 3 with * closes');
  velmora(int16(5), tt, 'double_scalar');
  velmora(int16(5), fix, 'valid_scalar');
  check_equal('after * TangoTest opened again', openings(tt, before_tt), 1);
  check_equal('after * the fixture opened again', openings(fix, before_fix), 1);

  % A name nothing answers: the Tango entries, the registry's step, then the handler's entry.
  nowhere = 'tango://127.0.0.1:1/nothing/here/1#dbase=no';
  r = velmora(int16(2), nowhere);
  check_failed('a device nothing answers', r, ...
               {'*', 'command_list_query failed', ['failed to open device ' nowhere]}, ...
               {'failed to get device commands list (Tango::DevFailed exception caught)', ...
                'could not obtain a valid device reference'});
  e = stack();
  check_equal('origins of the last two entries', {e(end-1:end).origin}, ...
              {'DevRepository::device_desc', 'Velmora::open_device'});

  % A device that answers but refuses its attribute list is not kept: every use tries again.
  before = openings(broken);
  r = velmora(int16(2), broken);
  check_failed('a device whose attribute list fails', r, ...
               {'*', 'attribute_list_query failed', ['failed to open device ' broken]}, ...
               {'failed to get device attributes list (Tango::DevFailed exception caught)', ...
                'could not obtain a valid device reference'});
  velmora(int16(2), broken);
  check_equal('the refused device is opened again on the next use', openings(broken, before), 2);

  % A name that is not text.
  r = velmora(int16(2), 42);
  check_failed('a double as device name', r, {'invalid argument specified'}, {'input argument #1 must be a string'});
  e = stack();
  check_equal('its origin', e.origin, 'MexArgs::is_string');
  r = velmora(int16(2));
  check_failed('no device name', r, {'internal error'}, {'invalid argument position specified'});

  % After clearing the MEX file the gateway starts again and devices reopen.
  clear velmora
  v = velmora(int16(5), tt, 'double_scalar');
  check_ok('a device opens and reads after clear velmora');
  check_equal('and gives the value struct', class(v), 'struct');
end
