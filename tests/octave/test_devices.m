function test_devices()
  % Writes and commands of many devices: a value means one thing whatever the number of devices (a
  % cell is a value, a string spectrum's texts), and only the form 'each' gives every device its
  % own, as many as the devices reached once patterns expand, refused with nothing sent otherwise.
  here = fileparts(mfilename('fullpath'));
  addpath(fullfile(here, '..', '..', 'mfiles'));
  tt = getenv('VELMORA_TT_NODB');
  db = getenv('VELMORA_TT_DB');
  fix = getenv('VELMORA_FIX_NODB');
  % Another spelling of the same device is another proxy: a third device for the calls here.
  tt2 = strrep(tt, 'sys/tg_test/1', 'SYS/TG_TEST/1');
  matched = velmora_devices('sys/tg_test/*');
  check('the pattern matches the database''s TangoTest', any(strcmp(matched, db)));

  % ---- one value for every device: a cell is the value, however many devices ----------------------
  lists = {
    % devices                   reached
    {db},                       {db}
    {db, tt},                   {db, tt}
    {db, tt, tt2},              {db, tt, tt2}
    {'sys/tg_test/*'},          matched
  };
  for k = 1:rows(lists)
    [devices, reached] = lists{k, :};
    for value = {{sprintf('p%d', k), sprintf('q%d', k)}, {sprintf('x%d', k)}}
      r = velmora_write(devices, 'string_spectrum', value{1});
      label = sprintf('%s to %d device(s) (%s)', strjoin(value{1}, ' '), numel(devices), strjoin(devices, ', '));
      check_equal([label ': one entry per device reached, none failed'], {{r.device}, {r.error}}, ...
                  {reached, repmat({''}, 1, numel(reached))});
      read = cellfun(@(d) velmora_read(d, 'string_spectrum'), reached, 'UniformOutput', false);
      check_equal([label ': every device holds the texts'], read, repmat(value, 1, numel(reached)));
    end
  end
  r = velmora_command({tt, db}, 'DevVarStringArray', {'a', 'b'});
  check_equal('a command''s argument likewise: the texts of a DevVarStringArray to each device', {r.value}, ...
              {{'a', 'b'}, {'a', 'b'}});

  % ---- 'each': one value per device, each converted to its own device's type ---------------------
  % TangoTest's long_scalar is a DevLong, the fixture's a DevDouble; TangoTest's DevDouble command
  % takes a double, the fixture's a DevString.
  r = velmora_write({fix, tt}, 'long_scalar', 'each', {2.5, int32(7)});
  check_equal('each device written its own value', {r.error}, {'', ''});
  check_equal('the fixture holds 2.5, TangoTest 7', {set_value(fix, 'long_scalar'), set_value(tt, 'long_scalar')}, ...
              {2.5, int32(7)});
  r = velmora_write({fix, tt}, 'long_scalar', 'each', {1.5, 1.5});
  check('a value refused by one device''s type is that device''s failure alone', ...
        isempty(r(1).error) && strncmp(r(2).error, 'invalid_value: ', 15) && set_value(fix, 'long_scalar') == 1.5);
  r = velmora_command({tt, fix}, 'DevDouble', 'each', {2.5, 'text'});
  check_equal('each device runs the command with its own argument', {r.value, r.error}, {2.5, 'text', '', ''});
  r = velmora_write('sys/tg_test/*', 'short_scalar', 'each', num2cell(20 + (1:numel(matched))));
  check_equal('a pattern: one value per device it reaches', cellfun(@(d) set_value(d, 'short_scalar'), matched), ...
              int16(20 + (1:numel(matched))));
  velmora_write(db, 'short_scalar', 'each', {12});
  check_equal('one device: a cell of one', {set_value(db, 'short_scalar'), ...
              velmora_command(tt, 'DevShort', 'each', {int16(3)})}, {int16(12), int16(3)});

  % ---- 'each' with another count of values: refused, nothing sent --------------------------------
  velmora_write({db, tt}, 'short_scalar', 'each', {11, 11});
  velmora_command(fix, 'KeepText', 'before');
  wrong = {
    % call                                                                  says
    @() velmora_write({db, tt}, 'short_scalar', 'each', {1}),               '2 devices, 1 value'
    @() velmora_write({db, tt}, 'short_scalar', 'each', {1, 2, 3}),         '2 devices, 3 values'
    @() velmora_write({'sys/tg_test/*', tt}, 'short_scalar', 'each', {1}),  sprintf('%d devices, 1 value', numel(matched) + 1)
    @() velmora_write({'no/such/*'}, 'short_scalar', 'each', {1}),          '0 devices, 1 value'
    @() velmora_write(db, 'short_scalar', 'each', {1, 2}),                  '1 device, 2 values'
    @() velmora_write({db, tt}, 'short_scalar', 'each', {}),                '2 devices, 0 values'
    @() velmora_command({fix, fix}, 'KeepText', 'each', {'a'}),             '2 devices, 1 value'
    @() velmora_command({fix, tt}, 'State', 'each', {1, 2, 3}),             '2 devices, 3 values'
  };
  for k = 1:rows(wrong)
    [id, message] = caught(wrong{k, 1});
    check(sprintf('%s is refused (%s: %s)', func2str(wrong{k, 1}), id, message), ...
          strcmp(id, 'velmora:invalid_argument') && ~isempty(strfind(message, wrong{k, 2})));
  end
  check_equal('and nothing was written or run', {set_value(db, 'short_scalar'), set_value(tt, 'short_scalar'), ...
              velmora_read(fix, 'kept_texts')}, {int16(11), int16(11), {'before'}});
  others = {
    @() velmora_write({db, tt}, 'short_scalar', 'every', {1, 2})
    @() velmora_write({db, tt}, 'short_scalar', 'each', 5)
    @() velmora_write({db, tt}, 'short_scalar', 'each', {1, 2; 3, 4})
    @() velmora_command({db, tt}, 'DevShort', 'each', {1, 2}, 3)
  };
  for k = 1:rows(others)
    check_equal(sprintf('%s is refused', func2str(others{k})), caught(others{k}), 'velmora:invalid_argument');
  end
end

function w = set_value(device, attribute)
  [~, ~, ~, w] = velmora_read(device, attribute);
end
