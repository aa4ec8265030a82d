<?xml version="1.0" encoding="UTF-8"?>
<!--
  Sets the white balance of the camera imaging parameters of the first
  acquisition: "auto" (stored as "true" for the text true, else "false") and
  "redGain", "blueGain", "greenGain", inserted where the generator writes
  them (with the white balance and its part when there is none).
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:cameraparam="http://www.vordal.org/zem/model/cameraparam"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    exclude-result-prefixes="external commonimage cameraparam xsi">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:variable name="name" select="string(external:GetAdditionalInformation_writer('propertyName', '0', '0'))"/>
  <xsl:variable name="count" select="number(string(external:GetAdditionalInformation_writer('valueSize', '0', '0')))"/>
  <xsl:variable name="value" select="string(external:GetAdditionalInformation_writer('propertyValue', '0', '0'))"/>

  <xsl:variable name="leaf"
      select="substring-before(substring-after('|auto=enable|redGain=redGain|blueGain=blueGain|greenGain=greenGain|', concat('|', $name, '=')), '|')"/>
  <xsl:variable name="edit" select="$leaf != '' and $count &gt;= 1"/>
  <xsl:variable name="params" select="(//commonimage:acquisition)[1]/commonimage:imagingParam"/>
  <xsl:variable name="balance" select="($params/cameraparam:whiteBalance)[last()][$edit]"/>
  <xsl:variable name="camera"
      select="$params[not($params/cameraparam:whiteBalance)][substring-after(@xsi:type, ':') = 'CameraImagingParam'][last()][$edit]"/>
  <xsl:variable name="container">
    <xsl:choose>
      <xsl:when test="$name = 'auto'">autoWhiteBalance</xsl:when>
      <xsl:otherwise>manualWhiteBalance</xsl:otherwise>
    </xsl:choose>
  </xsl:variable>
  <xsl:variable name="new">
    <xsl:element name="cameraparam:{$leaf}">
      <xsl:choose>
        <xsl:when test="$name = 'auto' and $value = 'true'">true</xsl:when>
        <xsl:when test="$name = 'auto'">false</xsl:when>
        <xsl:otherwise><xsl:value-of select="$value"/></xsl:otherwise>
      </xsl:choose>
    </xsl:element>
  </xsl:variable>
  <xsl:variable name="part">
    <xsl:element name="cameraparam:{$container}"><xsl:copy-of select="$new"/></xsl:element>
  </xsl:variable>

  <xsl:template match="commonimage:imagingParam">
    <xsl:choose>
      <xsl:when test="count(. | $camera) = count($camera)">
        <xsl:call-template name="set-leaf">
          <xsl:with-param name="leaf" select="'whiteBalance'"/>
          <xsl:with-param name="order"
              select="'|productData|region|axis|zDriveUnitType|colorDepth|imageSize|integration|exposureMode|channelParam|gammaCorrection|whiteBalance|sharpnessFilter|contrastFilter|'"/>
          <xsl:with-param name="new">
            <cameraparam:whiteBalance><xsl:copy-of select="$part"/></cameraparam:whiteBalance>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="copy"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="cameraparam:whiteBalance">
    <xsl:choose>
      <xsl:when test="count(. | $balance) = count($balance)">
        <xsl:call-template name="set-nested">
          <xsl:with-param name="container" select="string($container)"/>
          <xsl:with-param name="order" select="'|manualWhiteBalance|autoWhiteBalance|'"/>
          <xsl:with-param name="leaf" select="$leaf"/>
          <xsl:with-param name="leafOrder" select="'|redGain|blueGain|greenGain|enable|'"/>
          <xsl:with-param name="new" select="$new"/>
          <xsl:with-param name="whole" select="$part"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="copy"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Every node the edit does not touch is copied as it stands. -->
  <xsl:template match="@*|node()" name="copy">
    <xsl:copy>
      <xsl:apply-templates select="@*|node()"/>
    </xsl:copy>
  </xsl:template>

  <!-- The context element with each node of $existing replaced by $new;
       without one, $new goes before the first child that the generator
       writes after it (local names in $later, as "|a|b|"), else last. -->
  <xsl:template name="set-child">
    <xsl:param name="existing"/>
    <xsl:param name="later"/>
    <xsl:param name="new"/>
    <xsl:variable name="next" select="*[contains($later, concat('|', local-name(), '|'))][1]"/>
    <xsl:copy>
      <xsl:apply-templates select="@*"/>
      <xsl:for-each select="node()">
        <xsl:choose>
          <xsl:when test="count(. | $existing) = count($existing)">
            <xsl:copy-of select="$new"/>
          </xsl:when>
          <xsl:otherwise>
            <xsl:if test="not($existing) and count(. | $next) = count($next)">
              <xsl:copy-of select="$new"/>
            </xsl:if>
            <xsl:apply-templates select="."/>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:for-each>
      <xsl:if test="not($existing) and not($next)">
        <xsl:copy-of select="$new"/>
      </xsl:if>
    </xsl:copy>
  </xsl:template>

  <!-- The context element with its children named $leaf (local name)
       replaced by $new; without one, $new goes where the generator writes
       it: before the first child that $order ("|a|b|", the builder's order
       of the children) names after $leaf, else last. -->
  <xsl:template name="set-leaf">
    <xsl:param name="leaf"/>
    <xsl:param name="order"/>
    <xsl:param name="new"/>
    <xsl:call-template name="set-child">
      <xsl:with-param name="existing" select="*[local-name() = $leaf]"/>
      <xsl:with-param name="later" select="concat('|', substring-after($order, concat('|', $leaf, '|')))"/>
      <xsl:with-param name="new" select="$new"/>
    </xsl:call-template>
  </xsl:template>

  <!-- The context element with the child $leaf of its last child $container
       set to $new (see set-leaf; $order and $leafOrder are the builder's
       orders of the two levels); without a container, $whole (the container
       holding only $new) goes where the generator writes the container. -->
  <xsl:template name="set-nested">
    <xsl:param name="container"/>
    <xsl:param name="order"/>
    <xsl:param name="leaf"/>
    <xsl:param name="leafOrder"/>
    <xsl:param name="new"/>
    <xsl:param name="whole"/>
    <xsl:variable name="existing" select="*[local-name() = $container][last()]"/>
    <xsl:call-template name="set-child">
      <xsl:with-param name="existing" select="$existing"/>
      <xsl:with-param name="later" select="concat('|', substring-after($order, concat('|', $container, '|')))"/>
      <xsl:with-param name="new">
        <xsl:for-each select="$existing">
          <xsl:call-template name="set-leaf">
            <xsl:with-param name="leaf" select="$leaf"/>
            <xsl:with-param name="order" select="$leafOrder"/>
            <xsl:with-param name="new" select="$new"/>
          </xsl:call-template>
        </xsl:for-each>
        <xsl:if test="not($existing)">
          <xsl:copy-of select="$whole"/>
        </xsl:if>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
