function test_fixture_types()
  % What TangoTest cannot show, through the named functions on the fixture server: enumerations by
  % label, encoded values and the images Tango's own decoder makes of them, pipes both ways, and a
  % name TangoTest also has, at another type, on another device (types are the device's own).
  mdir = fullfile(fileparts(mfilename('fullpath')), '..', '..', 'mfiles');
  addpath(mdir);
  fix = getenv('VELMORA_FIX_NODB');
  tt = getenv('VELMORA_TT_NODB');

  % DevEnum: read by its label, written by label or index; a label it does not have is refused.
  velmora_write(fix, 'mode', 'RUN');
  [v, q, t, w] = velmora_read(fix, 'mode');
  check_equal('an enumeration reads as its label', v, 'RUN');
  check_equal('and its set value too', w, 'RUN');
  velmora_write(fix, 'mode', 1);
  check_equal('written by its index', velmora_read(fix, 'mode'), 'STANDBY');
  check_equal('a spectrum of labels', velmora_read(fix, 'modes_ro'), {'RUN', 'OFF', 'STANDBY', 'STANDBY'});
  [id, message] = caught(@() velmora_write(fix, 'mode', 'FAST'));
  check(sprintf('a label the enumeration lacks is refused (%s)', message), strcmp(id, 'velmora:invalid_value'));
  [id, message] = caught(@() velmora_write(fix, 'mode', 3));
  check(sprintf('an index past its labels is refused (%s)', message), strcmp(id, 'velmora:invalid_value'));
  setenv('VELMORA_PEER_DEVICE', fix);
  check_equal('PyTango reads the index written', strtrim(peer('print(int(tango.DeviceProxy(DEV).read_attribute("mode").value))')), '1');

  % DevEncoded: a struct of format and bytes, both ways; images decoded by the library.
  e = velmora_read(fix, 'encoded_rw');
  check('an encoded value is a struct of format and data', isstruct(e) && isequal(fieldnames(e), {'format'; 'data'}) && ...
        isa(e.data, 'uint8'));
  velmora_write(fix, 'encoded_rw', struct('format', 'mine', 'data', uint8([7 8 9 255])));
  e = velmora_read(fix, 'encoded_rw');
  check_equal('written and read back', {e.format, e.data}, {'mine', uint8([7 8 9 255])});
  check_equal('PyTango reads what was written', strtrim(peer('print(list(tango.DeviceProxy(DEV).read_attribute("encoded_rw").value[1]))')), ...
              '[7, 8, 9, 255]');
  [r, c] = ndgrid(0:4, 0:3);
  check_equal('GRAY8 decoded: 5 rows of 4, pixel r*16+c', velmora_decode_image(velmora_read(fix, 'gray8_ro')), uint8(r * 16 + c));
  check_equal('GRAY16 decoded', velmora_decode_image(velmora_read(fix, 'gray16_ro')), uint16(r * 1000 + c));
  check_equal('RGB24 decoded: rows by columns by 3', velmora_decode_image(velmora_read(fix, 'rgb24_ro')), ...
              uint8(cat(3, r * 16 + c, 100 + r, 200 + c)));
  jpeg = velmora_decode_image(velmora_read(fix, 'jpeg_ro'));
  check_equal('a JPEG decoded has the image''s size', size(jpeg), [8 16 3]);
  [id, message] = caught(@() velmora_decode_image(struct('format', 'PNG', 'data', uint8([1 2]))));
  check(sprintf('a format the library does not decode is refused (%s)', message), strcmp(id, 'velmora:invalid_value'));

  % Pipes: a struct of the named elements, inner blobs as structs; written and read back.
  [s, blob] = velmora_read_pipe(fix, 'blob_ro');
  check_equal('a pipe reads as a struct of its elements', s, struct('long', int32(42), 'doubles', [1.5 -2.25 1e10], ...
              'text', 'hello pipe', 'flag', true, 'names', {{'alpha', 'beta', 'gamma'}}));
  check_equal('and names its blob', blob, 'fixture_blob');
  s = velmora_read_pipe(fix, 'nested_ro');
  check_equal('an inner blob is a struct', s.inner, struct('value', 2.5, 'shorts', int16([-1 0 1])));
  sent = struct('count', int32(3), 'x', [1 2 3], 'tag', 'run', 'ok', true, 'inner', struct('u', uint16(7)));
  velmora_write_pipe(fix, 'blob_rw', sent, 'mine');
  [back, blob] = velmora_read_pipe(fix, 'blob_rw');
  check_equal('a pipe written reads back as sent', back, sent);
  check_equal('with its blob''s name', blob, 'mine');
  [id, message] = caught(@() velmora_write_pipe(fix, 'blob_rw', struct('bad', {{1}})));
  check(sprintf('an element of no pipe type is refused (%s)', message), strcmp(id, 'velmora:invalid_argument'));
  % Every class an element is written from, one and a row (an empty row too), reads back as sent.
  classes = {'double', 'single', 'int16', 'int32', 'int64', 'uint8', 'uint16', 'uint32', 'uint64', 'logical'};
  sent = struct();
  for k = 1:numel(classes)
    c = classes{k};
    sent.(['one_' c]) = cast(1, c);
    sent.(['row_' c]) = cast([0 1 1], c);
  end
  sent.none = zeros(1, 0, 'int32');
  sent.texts = {'a', 'bé'};
  velmora_write_pipe(fix, 'blob_rw', sent);
  check_equal('every class of element reads back as sent', velmora_read_pipe(fix, 'blob_rw'), sent);
  check_equal('a column goes as a row', velmora_read_pipe_after(fix, struct('c', [1; 2])), struct('c', [1 2]));
  [id, message] = caught(@() velmora_write_pipe(fix, 'blob_rw', struct('m', magic(3))));
  check(sprintf('a matrix is refused (%s)', message), strcmp(id, 'velmora:invalid_argument'));
  % What only PyTango writes: states, one and a row, by name; one short, as one.
  setenv('VELMORA_PEER_DEVICE', fix);
  peer(['d = tango.DeviceProxy(DEV)' char(10) ...
        'd.write_pipe("blob_rw", ("b", [{"name": "s", "dtype": tango.CmdArgType.DevState, "value": tango.DevState.ALARM},' ...
        ' {"name": "ss", "dtype": tango.CmdArgType.DevVarStateArray, "value": [tango.DevState.ON, tango.DevState.FAULT]},' ...
        ' {"name": "h", "dtype": tango.CmdArgType.DevShort, "value": -3}]))']);
  check_equal('states read by name, one short as one', velmora_read_pipe(fix, 'blob_rw'), ...
              struct('s', 'ALARM', 'ss', {{'ON', 'FAULT'}}, 'h', int16(-3)));

  % One name, two devices, two types: each device's own.
  velmora_write(tt, 'long_scalar', 7);
  velmora_write(fix, 'long_scalar', 2.5);
  [a, ~, ~, wa] = velmora_read(tt, 'long_scalar');
  [b, ~, ~, wb] = velmora_read(fix, 'long_scalar');
  check_equal('TangoTest''s long_scalar is a DevLong', {class(a), wa}, {'int32', int32(7)});
  check_equal('the fixture''s is a DevDouble', {class(b), wb}, {'double', 2.5});
  check_equal('a command of TangoTest''s name takes the fixture''s own type', velmora_command(fix, 'DevDouble', 'text'), 'text');
  check_equal('and TangoTest''s its own', velmora_command(tt, 'DevDouble', 1.5), 1.5);
  velmora_close(fix);
  check_equal('after a close the types are asked again', velmora_command(fix, 'DevDouble', 'again'), 'again');
end

function back = velmora_read_pipe_after(fix, sent)
  velmora_write_pipe(fix, 'blob_rw', sent);
  back = velmora_read_pipe(fix, 'blob_rw');
end
